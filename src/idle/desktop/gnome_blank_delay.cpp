#include "idle/desktop/gnome_blank_delay.h"

#include <QProcess>
#include <QStringList>

namespace tovrik {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.session";

// `gsettings ARGUMENTS...`'s output, or none when it fails or takes long.
std::optional<QString> gsettings(const QStringList& arguments) {
  QProcess process;
  process.setProgram("gsettings");
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(3000)) return std::nullopt;
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(3000);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

std::optional<int> gnomeBlankDelaySeconds() {
  // Asked only where the schema is installed: gsettings ends in an error
  // instead of a value otherwise.
  const std::optional<QString> schemas = gsettings({"list-schemas"});
  if (!schemas || !schemas->split('\n').contains(kSchema)) return std::nullopt;
  const std::optional<QString> value = gsettings({"get", kSchema, "idle-delay"});
  if (!value) return std::nullopt;
  // "uint32 300"
  const QStringList words = value->simplified().split(' ');
  bool ok = false;
  const uint seconds = words.last().toUInt(&ok);
  if (!ok || seconds > 0x7fffffffu) return std::nullopt;
  return int(seconds);
}

}  // namespace tovrik

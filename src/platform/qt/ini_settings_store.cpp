#include "platform/qt/ini_settings_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace tovrik {

namespace {
std::string defaultPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
  return (base + "/tovrik/tovrik.ini").toStdString();
}

QString keyOf(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

std::string text(const QString& s) {
  return s.toStdString();  // UTF-8
}

// Reads a whole file; false when it cannot be read.
bool readAll(const QString& path, QByteArray& bytes, QString& why) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    why = f.errorString();
    return false;
  }
  bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    why = f.errorString();
    return false;
  }
  return true;
}

bool writeAll(QFileDevice& f, const QByteArray& bytes) {
  return f.write(bytes) == bytes.size();
}
}  // namespace

IniSettingsStore::IniSettingsStore() : path_(defaultPath()) {}
IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {}
IniSettingsStore::~IniSettingsStore() = default;

std::string IniSettingsStore::read(const std::string& section, const std::string& key) {
  QSettings s(QString::fromStdString(path_), QSettings::IniFormat);
  const QVariant v = s.value(keyOf(section, key));
  // An unquoted value with commas in it reads as a list; it is the text with
  // its commas.
  if (v.typeId() == QMetaType::QStringList) return text(v.toStringList().join(','));
  return text(v.toString());
}

void IniSettingsStore::write(const std::string& section, const std::string& key,
                             const std::string& value) {
  pending_[{section, key}] = value;
}

bool IniSettingsStore::commit(std::string& error) {
  const auto pending = std::move(pending_);
  pending_.clear();
  const QString target = QString::fromStdString(path_);
  const QFileInfo info(target);
  const QString folder = info.absolutePath();
  const auto fail = [&error](const QString& why) {
    error = text(why);
    return false;
  };

  if (!QDir().mkpath(folder)) return fail("Не удаётся создать папку " + folder);

  // The new contents are made on a copy of the file, in the INI form that
  // QSettings reads (other groups and keys kept), so that the file itself
  // changes only by one replacement.
  QTemporaryDir work;
  if (!work.isValid()) return fail("Не удаётся создать временную папку: " + work.errorString());
  const QString copy = work.filePath("tovrik.ini");
  QByteArray bytes;
  QString why;
  if (info.exists()) {
    if (!readAll(target, bytes, why))
      return fail("Не удаётся прочитать файл " + target + ": " + why);
    QFile c(copy);
    if (!c.open(QIODevice::WriteOnly) || !writeAll(c, bytes) || !c.flush())
      return fail("Не удаётся записать временный файл: " + c.errorString());
  }
  {
    QSettings s(copy, QSettings::IniFormat);
    for (const auto& [k, v] : pending)
      s.setValue(keyOf(k.first, k.second), QString::fromStdString(v));
    s.sync();
    // A format error only says that the old file had lines QSettings skipped.
    if (s.status() == QSettings::AccessError) return fail("Не удаётся записать временный файл");
  }
  if (!readAll(copy, bytes, why)) return fail("Не удаётся прочитать временный файл: " + why);

  // Written beside the file and renamed over it once complete; never written
  // in place.
  QSaveFile out(target);
  out.setDirectWriteFallback(false);
  if (!out.open(QIODevice::WriteOnly))
    return fail("Не удаётся записать файл " + target + ": " + out.errorString());
  if (!writeAll(out, bytes)) {
    const QString reason = out.errorString();
    out.cancelWriting();
    return fail("Не удаётся записать файл " + target + ": " + reason);
  }
  if (!out.commit()) return fail("Не удаётся записать файл " + target + ": " + out.errorString());
  return true;
}

}  // namespace tovrik

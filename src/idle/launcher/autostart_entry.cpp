/*
 * Turns starting at login on and off by writing or deleting one desktop entry. An empty path,
 * meaning no place was found, is refused by both the writer and the remover. The writer checks the
 * program's path, makes the folder, builds the whole text in memory and only then replaces the
 * file.
 */
#include "idle/launcher/autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>

namespace tovrik {

namespace {

// A path as one argument of an entry's Exec line: left as it is when it
// holds only plain characters, else quoted, with the characters the quoting
// rules reserve escaped (and every backslash doubled once more, as the
// entry's string values require).
std::string execArgument(const std::string& path) {
  // An empty path is not plain, so it becomes a pair of quotes and still stands as one argument.
  bool plain = !path.empty();
  for (const char c : path) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    if (!ok) plain = false;
  }
  if (plain) return path;
  std::string quoted = "\"";
  // A space needs only the quotes, while $ gets two backslashes before it and a backslash comes
  // out as four. A percent sign is doubled because in an Exec line it begins a field code.
  for (const char c : path) {
    // The quoting's escape, itself written as an escaped backslash.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    if (c == '\\')
      quoted += "\\\\";
    else if (c == '%')
      quoted += "%%";
    else
      quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string autostartEntryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    // A relative HOME is refused like a missing one, since the entry would otherwise depend on the
    // current folder.
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.config";
  }
  return base + "/autostart/tovrik-idle.desktop";
}

std::string autostartEntryText(const std::string& program, std::optional<int> delaySeconds) {
  const std::string delay = delaySeconds ? std::to_string(*delaySeconds) : std::string();
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Товрики: idle start\n"
         "Comment=Starts the Товрики screen saver " +
         (delaySeconds ? "after " + delay + " idle seconds" : std::string("when the computer is idle")) + "\n"
         "Exec=" + execArgument(program) + (delaySeconds ? " --delay " + delay : std::string()) + "\n"
         "Icon=tovrik\n"
         "NoDisplay=true\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

EntryResult writeAutostartEntry(const std::string& path, const std::string& program,
                                std::optional<int> delaySeconds) {
  if (path.empty()) return {false, "no place for the autostart entry: neither XDG_CONFIG_HOME nor HOME is set"};
  // A line break here would end the Exec line and let the rest be read as further keys. Without
  // the cast, a UTF-8 byte such as 0xD0 would be -48 where char is signed and pass for a control
  // character.
  for (const char c : program)
    if (static_cast<unsigned char>(c) < 0x20) return {false, "the program's path holds a control character"};
  const QString file = QString::fromStdString(path);
  const QString folder = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(folder)) return {false, "the folder " + folder.toStdString() + " could not be made"};
  QSaveFile out(file);
  const std::string text = autostartEntryText(program, delaySeconds);
  // The steps stop at the first failure. Until commit() renames the temporary file into place, an
  // earlier entry stays as it was.
  if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
      !out.commit())
    return {false, path + " could not be written: " + out.errorString().toStdString()};
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
  return {true, "turned on: " + path + " starts tovrik-idle at every later login, with the saver after " +
                    (delaySeconds ? std::to_string(*delaySeconds) + " idle seconds"
                                  : std::string("a delay chosen beside the desktop's own"))};
}

EntryResult removeAutostartEntry(const std::string& path) {
  if (path.empty()) return {false, "no place for the autostart entry: neither XDG_CONFIG_HOME nor HOME is set"};
  QFile file(QString::fromStdString(path));
  // An entry already gone counts as success, so turning off twice is no error.
  if (!file.exists()) return {true, "already off: " + path + " does not exist"};
  if (!file.remove()) return {false, path + " could not be removed: " + file.errorString().toStdString()};
  return {true, "turned off: removed " + path};
}

}  // namespace tovrik

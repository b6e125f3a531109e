#include "platform/qt/ini_settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>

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

// What is at the store's path, found without opening it.
enum class Kind { Absent, Plain, Oversized, Folder, Pipe, Device, Socket, DanglingLink, Other };

Kind kindAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Kind::Absent;
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return Kind::DanglingLink;
  if (S_ISREG(st.st_mode))
    return st.st_size > IniSettingsStore::kMaxFileBytes ? Kind::Oversized : Kind::Plain;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (S_ISFIFO(st.st_mode)) return Kind::Pipe;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Kind::Device;
  if (S_ISSOCK(st.st_mode)) return Kind::Socket;
  return Kind::Other;
}

// The kinds that are never opened, read or replaced, in the dialog's words.
const char* notPlainWord(Kind k) {
  switch (k) {
    case Kind::Folder:
      return "папка";
    case Kind::Pipe:
      return "именованный канал";
    case Kind::Device:
      return "устройство";
    case Kind::Socket:
      return "сокет";
    case Kind::DanglingLink:
      return "ссылка в никуда";
    case Kind::Other:
      return "не обычный файл";
    default:
      return nullptr;
  }
}

const char* notPlainEnglish(Kind k) {
  switch (k) {
    case Kind::Folder:
      return "a folder";
    case Kind::Pipe:
      return "a named pipe";
    case Kind::Device:
      return "a device";
    case Kind::Socket:
      return "a socket";
    case Kind::DanglingLink:
      return "a dangling link";
    default:
      return "not a plain file";
  }
}

// Reads a whole plain file of at most the store's limit; false when it cannot.
bool readAll(const QString& path, QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bytes = f.read(IniSettingsStore::kMaxFileBytes + 1);
  return f.error() == QFileDevice::NoError;
}

bool writeAll(QFileDevice& f, const QByteArray& bytes) {
  return f.write(bytes) == bytes.size();
}

bool writable(const QString& path) {
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Why a file could not be written in its folder, as far as the permissions tell.
QString whyNotWritten(const QString& file, const QString& folder) {
  if (QFileInfo::exists(file) && !writable(file)) return file + ": файл недоступен для записи";
  if (!writable(folder)) return folder + ": папка недоступна для записи";
  return file + ": не удалось записать данные (нет места на диске?)";
}

// The temporary names of a commit: the store file's name, a dot and six
// letters, as the toolkit makes them for a file written beside another.
QRegularExpression leftoverName(const QString& fileName) {
  return QRegularExpression(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(fileName) + QStringLiteral("\\.[A-Za-z]{6}")));
}
}  // namespace

IniSettingsStore::IniSettingsStore() : path_(defaultPath()) {}
IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {}
IniSettingsStore::~IniSettingsStore() = default;

bool IniSettingsStore::readable() {
  const Kind k = kindAt(path_);
  if (k == Kind::Absent || k == Kind::Plain) return true;
  if (!warned_) {
    warned_ = true;
    if (k == Kind::Oversized)
      std::fprintf(stderr, "tovrik: %s is larger than 1 MiB; read as no settings\n", path_.c_str());
    else
      std::fprintf(stderr, "tovrik: %s is %s; read as no settings\n", path_.c_str(),
                   notPlainEnglish(k));
  }
  return false;
}

std::string IniSettingsStore::read(const std::string& section, const std::string& key) {
  if (!readable()) return {};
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

  // Never written through or replaced: only a plain file (or a link to one)
  // is, or an absent one is made.
  const Kind kind = kindAt(path_);
  if (const char* word = notPlainWord(kind))
    return fail(target + ": не обычный файл (" + QString::fromUtf8(word) + ")");

  if (!QDir().mkpath(folder)) return fail(folder + ": не удаётся создать папку");

  // The new contents are made on a copy of the file, in the INI form that
  // QSettings reads (other groups and keys kept), so that the file itself
  // changes only by one replacement. The copy lives beside the file, under a
  // temporary name that a later start recognises should this process end
  // before it is removed. An oversized file is not carried over.
  QTemporaryDir work(target + QStringLiteral(".XXXXXX"));
  if (!work.isValid()) return fail(whyNotWritten(target, folder));
  const QString copy = work.filePath(info.fileName());
  QByteArray bytes;
  if (kind == Kind::Plain) {
    if (!readAll(target, bytes)) return fail(target + ": файл недоступен для чтения");
    QFile c(copy);
    if (!c.open(QIODevice::WriteOnly) || !writeAll(c, bytes) || !c.flush())
      return fail(whyNotWritten(target, folder));
  }
  {
    QSettings s(copy, QSettings::IniFormat);
    for (const auto& [k, v] : pending)
      s.setValue(keyOf(k.first, k.second), QString::fromStdString(v));
    s.sync();
    // A format error only says that the old file had lines QSettings skipped.
    if (s.status() == QSettings::AccessError) return fail(whyNotWritten(target, folder));
  }
  if (!readAll(copy, bytes)) return fail(whyNotWritten(target, folder));

  // Written beside the file and renamed over it once complete; never written
  // in place.
  QSaveFile out(target);
  out.setDirectWriteFallback(false);
  if (!out.open(QIODevice::WriteOnly)) return fail(whyNotWritten(target, folder));
  if (!writeAll(out, bytes)) {
    out.cancelWriting();
    return fail(whyNotWritten(target, folder));
  }
  if (!out.commit()) return fail(whyNotWritten(target, folder));
  return true;
}

int IniSettingsStore::removeLeftovers() const {
  const QFileInfo info(QString::fromStdString(path_));
  const QRegularExpression ours = leftoverName(info.fileName());
  const QString lock = info.fileName() + QStringLiteral(".lock");
  QDir folder(info.absolutePath());
  int removed = 0;
  const auto entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot);
  for (const QFileInfo& e : entries) {
    if (!ours.match(e.fileName()).hasMatch() || e.isSymLink()) continue;
    if (e.isFile()) {
      removed += QFile::remove(e.absoluteFilePath()) ? 1 : 0;
    } else if (e.isDir()) {
      // A working folder of a commit holds the copy, its lock and the copy's
      // own temporary files; a folder with anything else is not ours.
      QDir work(e.absoluteFilePath());
      const auto inside =
          work.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      bool onlyOurs = true;
      for (const QFileInfo& f : inside)
        onlyOurs = onlyOurs && f.isFile() && !f.isSymLink() &&
                   (f.fileName() == info.fileName() || f.fileName() == lock ||
                    ours.match(f.fileName()).hasMatch());
      if (!onlyOurs) continue;
      for (const QFileInfo& f : inside) QFile::remove(f.absoluteFilePath());
      removed += folder.rmdir(e.fileName()) ? 1 : 0;
    }
  }
  return removed;
}

}  // namespace tovrik

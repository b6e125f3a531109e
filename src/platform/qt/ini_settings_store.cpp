#include "platform/qt/ini_settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
}  // namespace

IniSettingsStore::IniSettingsStore() : path_(defaultPath()) {}
IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {}
IniSettingsStore::~IniSettingsStore() = default;

std::string IniSettingsStore::read(const std::string& section, const std::string& key) {
  QSettings s(QString::fromStdString(path_), QSettings::IniFormat);
  return s.value(keyOf(section, key), QString()).toString().toStdString();
}

void IniSettingsStore::write(const std::string& section, const std::string& key,
                             const std::string& value) {
  pending_[{section, key}] = value;
}

bool IniSettingsStore::commit(std::string& error) {
  QDir().mkpath(QFileInfo(QString::fromStdString(path_)).absolutePath());
  QSettings s(QString::fromStdString(path_), QSettings::IniFormat);
  for (const auto& [k, v] : pending_)
    s.setValue(keyOf(k.first, k.second), QString::fromStdString(v));
  pending_.clear();
  // QSettings writes the whole file anew through a temporary file and a rename.
  s.sync();
  if (s.status() != QSettings::NoError) {
    error = s.status() == QSettings::AccessError ? "the file cannot be written: " + path_
                                                 : "the file is not valid: " + path_;
    return false;
  }
  return true;
}

}  // namespace tovrik

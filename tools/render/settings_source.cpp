#include "settings_source.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "animation/form1.h"
#include "dialog/form2.h"
#include "dialog/form3.h"
#include "platform/chance.h"
#include "platform/qt/application.h"
#include "platform/qt/ini_settings_store.h"
#include "platform/ui/screen.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"
#include "startup/desktop_area.h"

namespace tovrik {

namespace {
// The dialog's windows need an application; the tool has none of its own.
bool ensureApplication(std::string& error) {
  if (QCoreApplication::instance()) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    error = "the settings dialog needs a widget application";
    return false;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit's warnings (about the environment, say) stay off the tool's output.
  installFatalErrorHandler();
  static int argc = 1;
  static char name[] = "tovrik-render";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends.
  new QApplication(argc, argv);
  return true;
}
}  // namespace

bool ParametersFromSettings(const std::string& iniPath, Parameters& out, std::int32_t& pickerColour,
                            std::string& error) {
  const QString path = QString::fromStdString(iniPath);
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    error = "cannot read " + iniPath;
    return false;
  }
  file.close();
  if (!ensureApplication(error)) return false;

  IniSettingsStore store(iniPath);
  VirtualSurface surface(64, 48);
  VirtualTime time;
  FixedSeedChance chance(1);
  Form3 form3;
  Form1 form1(AnimationServices{surface, time, chance, time, form3, [] {}});
  Form2 form2(Form2Services{form1, form3, store, [] { return ui::desktopScreen(desktopInDevicePixels()); }, [] {},
                            [](const std::string&) {}});
  // The dialog's start-up: the arrangements, then the stored settings (or the
  // first-run values when the file holds none) through every handler.
  form2.Form_Load("/c");
  out = static_cast<const Parameters&>(form1);
  pickerColour = form3.Color;
  return true;
}

}  // namespace tovrik

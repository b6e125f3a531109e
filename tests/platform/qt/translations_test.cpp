// The toolkit's own texts come in Russian once its translations are installed.
#include "platform/qt/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace tovrik {
namespace {

TEST(Translations, ToolkitButtonsAreRussian) {
  ASSERT_TRUE(installRussianTranslations());
  // Texts of a message box's standard buttons ("OK" stays as it is).
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Отмена");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Close").toStdString(), "Закрыть");
}

}  // namespace
}  // namespace tovrik

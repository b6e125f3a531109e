/*
 * Hides QApplication behind a pointer, so that the header needs no Qt include.
 */
#include "platform/qt/gui_application.h"

#include <QApplication>

namespace tovrik {

struct GuiApplication::Impl {
  // QApplication keeps the reference to argc, so the caller's variable must outlive it.
  Impl(int& argc, char** argv) : app(argc, argv) {}
  QApplication app;
};

GuiApplication::GuiApplication(int& argc, char** argv) : d_(std::make_unique<Impl>(argc, argv)) {}
GuiApplication::~GuiApplication() = default;
int GuiApplication::exec() {
  return d_->app.exec();
}

}  // namespace tovrik

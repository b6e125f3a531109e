#pragma once
// The program's application object (a widgets application).

#include <memory>

namespace tovrik {

class GuiApplication {
 public:
  GuiApplication(int& argc, char** argv);
  ~GuiApplication();
  int exec();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace tovrik

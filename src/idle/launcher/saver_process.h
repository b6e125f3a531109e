#pragma once
// The saver tovrik-idle starts: `tovrik /s`, the program installed beside it.
// It ends with tovrik-idle, however tovrik-idle ends (SIGTERM from the
// launcher as it ends, SIGKILL from the kernel when it dies), so that no saver
// outlives the launcher that started it, stopped or not.

#include <functional>
#include <memory>
#include <string>

class QProcess;

namespace tovrik {

class SaverProcess {
 public:
  // `ended` gets the saver's exit status, or 128 + the signal that ended it.
  SaverProcess(std::string program, std::function<void(int status)> ended);
  ~SaverProcess();
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  // Starts the saver; false, after one line saying why, when it cannot be
  // started.
  bool start();
  bool running() const;
  // The running saver's process id, else 0.
  long long processId() const;

 private:
  std::string program_;
  std::function<void(int)> ended_;
  std::unique_ptr<QProcess> process_;
};

// The saver beside the running program: tovrik in its folder.
std::string saverBesideThisProgram();

}  // namespace tovrik

#pragma once
// Which process holds the saver's mark of the display: the kernel tells each
// change of the mark's file (the saver writing its id once it holds the lock,
// the file closed as its holder ends, the file made, removed or put in
// place), and the lock's holder is read anew after each. Opening the file to
// read its holder is not among those changes, so the reading wakes nothing.

#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace tovrik {

class SaverMarkWatch {
 public:
  // Watches the mark at `path` (in a folder that exists); `changed` runs in
  // the loop with the new holder's id (0: none) each time it changes.
  SaverMarkWatch(EventLoop& loop, std::string path, std::function<void(long long holder)> changed);
  ~SaverMarkWatch();
  SaverMarkWatch(const SaverMarkWatch&) = delete;
  SaverMarkWatch& operator=(const SaverMarkWatch&) = delete;

  // Empty when the kernel watches the file; else why it does not.
  const std::string& failure() const { return failure_; }
  // The holder as last read: at the start and after each change.
  long long holder() const { return holder_; }

 private:
  void readEvents();
  void probe();

  std::string path_;
  std::string name_;  // the file's name in its folder
  std::function<void(long long)> changed_;
  int fd_ = -1;
  std::unique_ptr<ReadWatch> watch_;
  std::string failure_;
  long long holder_ = 0;
};

}  // namespace tovrik

#pragma once
// The run as JSON Lines: a header with the screen and the parameters, then one
// line per frame with the colour sources and every circle's state.

#include <cstdio>
#include <string>

namespace tovrik {
class Form1;
}

namespace tovrik::render {

class TraceWriter {
 public:
  // Opens `path` for writing ("-" is standard output). Check ok() afterwards.
  explicit TraceWriter(const std::string& path);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  bool ok() const { return file_ != nullptr && !failed_; }

  // xmax, ymax, xband, yband and every parameter by name, as they are now.
  void writeHeader(const Form1& form);
  // {"frame":n,"ccol":..,"cols":[cols(1)..cols(8)],"circles":[[x,y,ox,oy,vx,vy,sx,sy,cur,nxt,slot],...]}
  void writeFrame(const Form1& form, long frame);
  // Flushes and closes; returns false when anything could not be written.
  bool close();

 private:
  void put(const std::string& line);

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool failed_ = false;
  std::string line_;
};

}  // namespace tovrik::render

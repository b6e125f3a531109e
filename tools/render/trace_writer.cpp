/*
 * Turns the state of a Form1 into JSON text, one object per line, and writes it to a file or
 * standard output. Each line is built whole in a string by the append helpers, then handed to put,
 * which does the writing. The header is meant to come first, followed by a line per frame. A short
 * write or failed flush sets a flag that stays set, so close can report it at the end.
 */
#include "trace_writer.h"

#include <charconv>
#include <cstdio>

#include "animation/form1.h"
#include "animation/parameter_names.h"

namespace tovrik::render {

namespace {

void appendInt(std::string& out, long long v) {
  // The longest long long takes 20 characters with its sign, so the conversion always fits and ec
  // needs no check.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// Nine significant digits bring a single-precision value back exactly.
void appendFloat(std::string& out, float v) {
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  out.append(buf, static_cast<std::size_t>(n));
}

// The key is not escaped, so it must hold no quotes, backslashes or control characters.
void appendKey(std::string& out, std::string_view key) {
  out += '"';
  out += key;
  out += "\":";
}

std::string headerLine(const Form1& form) {
  std::string out = "{";
  appendKey(out, "xmax");
  appendInt(out, form.m.xmax);
  out += ',';
  appendKey(out, "ymax");
  appendInt(out, form.m.ymax);
  out += ',';
  appendKey(out, "xband");
  appendFloat(out, form.z.xband);
  out += ',';
  appendKey(out, "yband");
  appendFloat(out, form.z.yband);
  // Each parameter brings its own leading comma, which relies on the fixed fields before it.
  forEachParameter(form, [&](std::string_view name, long long value) {
    out += ',';
    appendKey(out, name);
    appendInt(out, value);
  });
  out += "}\n";
  return out;
}

void appendFrameLine(std::string& out, const Form1& form, long frame) {
  const ModuleState& m = form.m;
  const RunState& z = form.z;
  out += "{\"frame\":";
  appendInt(out, frame);
  out += ",\"ccol\":";
  appendInt(out, m.ccol);
  out += ",\"cols\":[";
  for (int k = 1; k <= 8; ++k) {
    if (k > 1) out += ',';
    appendInt(out, m.cols[k]);
  }
  out += "],\"circles\":[";
  // Circles count from 1; with kol at 0 the array is left empty.
  for (int n = 1; n <= form.kol; ++n) {
    if (n > 1) out += ',';
    out += '[';
    const long long values[] = {z.x[n],  z.y[n],  z.ox[n],  z.oy[n],  z.vx[n],  z.vy[n],
                                z.sx[n], z.sy[n], m.cur[n], m.nxt[n], m.slot[n]};
    bool first = true;
    for (long long v : values) {
      if (!first) out += ',';
      first = false;
      appendInt(out, v);
    }
    out += ']';
  }
  out += "]}\n";
}

}  // namespace

TraceWriter::TraceWriter(const std::string& path) {
  if (path == "-") {
    file_ = stdout;
  } else {
    file_ = std::fopen(path.c_str(), "wb");
    owned_ = true;
  }
}

TraceWriter::~TraceWriter() {
  close();
}

void TraceWriter::put(const std::string& line) {
  if (!file_) return;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
}

void TraceWriter::writeHeader(const Form1& form) {
  put(headerLine(form));
}

void TraceWriter::writeFrame(const Form1& form, long frame) {
  // One buffer serves all frames, so it must be emptied first.
  line_.clear();
  appendFrameLine(line_, form, frame);
  put(line_);
}

bool TraceWriter::close() {
  if (file_) {
    if (std::fflush(file_) != 0) failed_ = true;
    if (owned_ && std::fclose(file_) != 0) failed_ = true;
    // Clearing the pointer makes a second close, such as the destructor's, harmless.
    file_ = nullptr;
  }
  return !failed_;
}

}  // namespace tovrik::render

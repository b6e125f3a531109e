// tovrik-render: runs the real animation on an in-memory screen in virtual time
// and writes a trace of the state and pictures of the screen, so that a run can
// be checked and compared byte for byte.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "animation/form1.h"
#include "animation/picker_view.h"
#include "options.h"
#include "platform/chance.h"
#include "platform/qt/png_file.h"
#include "platform/virtual_surface.h"
#include "platform/virtual_time.h"
#include "run_parameters.h"
#include "trace_writer.h"

namespace {

using namespace tovrik;
using namespace tovrik::render;

constexpr int kUsageStatus = 2;
constexpr int kOutputStatus = 1;

int usageError(const std::string& message) {
  std::fprintf(stderr, "tovrik-render: %s (see --help)\n", message.c_str());
  return kUsageStatus;
}

int outputError(const std::string& message) {
  std::fprintf(stderr, "tovrik-render: %s\n", message.c_str());
  return kOutputStatus;
}

std::string pngName(long frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06ld.png", frame);
  return name;
}

int run(const Options& options) {
  // Bad overrides are found before the settings file is read, so that the
  // answer to them is the one line of the error.
  RunSetup setup;
  if (auto error = applyOverrides(options, setup)) return usageError(*error);
  if (auto error = startingSetup(options, setup)) return usageError(*error);
  if (auto error = applyOverrides(options, setup)) return usageError(*error);

  std::unique_ptr<TraceWriter> trace;
  if (!options.tracePath.empty()) {
    trace = std::make_unique<TraceWriter>(options.tracePath);
    if (!trace->ok()) return outputError("cannot write " + options.tracePath);
  }
  if (!options.pngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.pngDir, ec);
    if (ec) return outputError("cannot create " + options.pngDir + ": " + ec.message());
  }

  VirtualSurface surface(options.width, options.height);
  VirtualTime time;
  FixedSeedChance chance(options.seed);
  FixedPicker picker(setup.picker);
  // Ending the program does nothing here: Stop sets quit and the loop returns.
  Form1 form(AnimationServices{surface, time, chance, time, picker, [] {}});
  static_cast<Parameters&>(form) = setup.parameters;

  std::string failure;
  form.onFrame = [&](long frame) {
    if (frame > options.frames || !failure.empty()) return;
    if (trace) {
      if (frame == 0) trace->writeHeader(form);
      trace->writeFrame(form, frame);
    }
    if (!options.pngDir.empty() && frame % options.every == 0) {
      const std::string path = (std::filesystem::path(options.pngDir) / pngName(frame)).string();
      if (!savePng(surface.pixels(), path)) failure = "cannot write " + path;
    }
    if (frame == options.frames || !failure.empty()) form.Stop();
  };
  form.zGo();

  if (!failure.empty()) return outputError(failure);
  if (trace && !trace->close()) return outputError("cannot write " + options.tracePath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = parseOptions(args);
  if (std::holds_alternative<HelpRequested>(parsed)) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (const auto* error = std::get_if<UsageError>(&parsed)) return usageError(error->message);
  return run(std::get<Options>(parsed));
}

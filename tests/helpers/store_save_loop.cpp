// A test program for the settings store's commits under signals.
//   store_save_loop FILE save   removes what interrupted commits left, then
//                               saves two sets of 24 keys in turn, for good
//   store_save_loop FILE check  prints which set the store holds: 0, 1, or
//                               "mixed" followed by the 24 keys
//   store_save_loop FILE clean  removes what interrupted commits left
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "platform/qt/ini_settings_store.h"
#include "platform/qt/signals.h"

namespace {

const char* const kKeys[] = {"f",    "l",    "color", "c",    "u11",  "u12",  "u13",  "u14",
                             "u15",  "u16",  "u17",   "u18",  "u19",  "u110", "u111", "u112",
                             "u113", "u114", "u116",  "u117", "u118", "c1",   "c2",   "c3"};

// Set 0 and set 1 differ in every key.
std::string valueOf(const std::string& key, int set) {
  if (key == "c") return set == 0 ? "Произвольное" : "Квадрат";
  return set == 0 ? " 1" : " 2" + key;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_save_loop FILE save|check|clean\n");
    return 2;
  }
  tovrik::restoreEndingSignals();
  QCoreApplication app(argc, argv);
  tovrik::IniSettingsStore store(argv[1]);
  const std::string mode = argv[2];
  if (mode == "check") {
    bool is[2] = {true, true};
    for (const char* key : kKeys)
      for (int set = 0; set < 2; ++set)
        is[set] = is[set] && store.read("p", key) == valueOf(key, set);
    if (is[0] || is[1]) {
      std::printf("%d\n", is[0] ? 0 : 1);
      return 0;
    }
    std::printf("mixed\n");
    for (const char* key : kKeys) std::printf("%s=%s\n", key, store.read("p", key).c_str());
    return 1;
  }
  std::printf("removed %d\n", store.removeLeftovers());
  std::fflush(stdout);
  if (mode == "clean") return 0;
  for (int set = 0;; set = 1 - set) {
    for (const char* key : kKeys) store.write("p", key, valueOf(key, set));
    std::string error;
    if (!store.commit(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
}

#pragma once
// A bound on a test's modal showing. What the test does inside the modal loop
// should end that loop; should it not, the test fails after the bound instead
// of waiting for good. The windows are hidden then, which ends the loop where
// hiding ends it; where even that leaves it running, the program ends with a
// line saying so (the widget tests start no other process).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tovrik {

class ModalWaitBound {
 public:
  // Far more than any modal showing of a test takes, however loaded the
  // machine, and short of the test runner's limit.
  static constexpr int kBoundMs = 30000;

  // `what` names the modal showing in the failure.
  explicit ModalWaitBound(std::string what) : what_(std::move(what)) {
    bound_.setSingleShot(true);
    last_.setSingleShot(true);
    QObject::connect(&bound_, &QTimer::timeout, [this] {
      ADD_FAILURE() << what_ << " still waits " << kBoundMs / 1000 << " s after it began";
      for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
      last_.start(5000);
    });
    QObject::connect(&last_, &QTimer::timeout, [this] {
      std::fprintf(stderr, "%s still waits with every window hidden; the test ends the program\n",
                   what_.c_str());
      std::fflush(nullptr);
      std::_Exit(1);
    });
    bound_.start(kBoundMs);
  }
  ModalWaitBound(const ModalWaitBound&) = delete;
  ModalWaitBound& operator=(const ModalWaitBound&) = delete;

 private:
  std::string what_;
  QTimer bound_;
  QTimer last_;
};

}  // namespace tovrik

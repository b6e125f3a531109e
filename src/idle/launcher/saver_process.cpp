#include "idle/launcher/saver_process.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>

namespace tovrik {

SaverProcess::SaverProcess(std::string program, std::function<void(int status)> ended)
    : program_(std::move(program)), ended_(std::move(ended)) {}

SaverProcess::~SaverProcess() {
  // The saver ends with the launcher; waiting for it here would only delay the end.
  if (process_) {
    process_->disconnect();
    if (process_->state() != QProcess::NotRunning) {
      process_->terminate();
      process_->waitForFinished(5000);
    }
  }
}

bool SaverProcess::start() {
  if (running()) return true;
  process_ = std::make_unique<QProcess>();
  process_->setProgram(QString::fromStdString(program_));
  process_->setArguments({"/s"});
  // The saver's messages go where the launcher's go; it reads no input.
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  process_->setInputChannelMode(QProcess::ForwardedInputChannel);
  const pid_t launcher = getpid();
  process_->setChildProcessModifier([launcher] {
    // The launcher reads its ending signals from a descriptor and keeps them
    // blocked; the saver gets them as usual.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    // Killed when the launcher dies without ending it (a launcher that ends
    // puts things back and ends it with SIGTERM itself). SIGKILL, since the
    // launcher may die while it holds the saver stopped (the session not
    // active), and a stopped process acts on no other signal. A launcher
    // already gone ends this at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != launcher) _exit(0);
  });
  QObject::connect(process_.get(), &QProcess::finished, [this](int code, QProcess::ExitStatus how) {
    const int status = how == QProcess::NormalExit ? code : 128 + code;
    ended_(status);
  });
  process_->start();
  if (!process_->waitForStarted(10000)) {
    std::fprintf(stderr, "tovrik-idle: the saver %s could not be started: %s\n", program_.c_str(),
                 process_->errorString().toLocal8Bit().constData());
    process_.reset();
    return false;
  }
  return true;
}

bool SaverProcess::running() const { return process_ && process_->state() != QProcess::NotRunning; }

long long SaverProcess::processId() const { return running() ? process_->processId() : 0; }

std::string saverBesideThisProgram() {
  return (QCoreApplication::applicationDirPath() + "/tovrik").toStdString();
}

}  // namespace tovrik

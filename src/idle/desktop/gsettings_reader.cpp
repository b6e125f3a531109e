/*
 * Runs the gsettings program as a child process, either once and blocking for a schema's listing,
 * or for the life of a monitor object, whose lines arrive through the event loop. Both ways set
 * the child up in prepare() before starting it, and leave the reading of its text to the parsers.
 */
#include "idle/desktop/gsettings_reader.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QStringList>

namespace tovrik {

namespace {

void prepare(QProcess& process, const QStringList& arguments) {
  process.setProgram("gsettings");
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const pid_t launcher = ::getpid();
  process.setChildProcessModifier([launcher] {
    // The launcher keeps its ending signals blocked (it reads them from a
    // descriptor); gsettings gets them as usual.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    // A monitor outlives no launcher, even one killed outright.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal comes only for a parent that dies after the prctl call. If the launcher
    // ended before it, the parent id already differs, so the child leaves by itself.
    if (::getppid() != launcher) _exit(0);
  });
}

}  // namespace

std::optional<GSettingsValues> readGSettingsSchema(const std::string& schema, QDeadlineTimer deadline) {
  QProcess process;
  prepare(process, {"list-recursively", QString::fromStdString(schema)});
  process.start();
  // Starting and answering share one deadline: 800 ms spent starting out of 3000 leave 2200. The
  // -1 of a deadline without end becomes 0, as QProcess would wait forever on it.
  const auto left = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
  if (!process.waitForStarted(left())) return std::nullopt;
  if (!process.waitForFinished(left())) {
    process.kill();
    process.waitForFinished(1000);
    return std::nullopt;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return parseSchemaListing(schema, process.readAllStandardOutput().toStdString());
}

GSettingsMonitor::GSettingsMonitor(const std::string& schema, Changed changed)
    : changed_(std::move(changed)), process_(std::make_unique<QProcess>()) {
  prepare(*process_, {"monitor", QString::fromStdString(schema)});
  QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, [this] { readLines(); });
  process_->start();
}

GSettingsMonitor::~GSettingsMonitor() {
  // Waiting below can still emit signals, which must not reach an object being destroyed.
  process_->disconnect();
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(1000)) {
      process_->kill();
      process_->waitForFinished(1000);
    }
  }
}

void GSettingsMonitor::readLines() {
  // One signal may bring several lines; an unfinished one stays buffered until its end arrives.
  while (process_->canReadLine()) {
    const std::string line = process_->readLine().toStdString();
    if (const auto change = parseMonitorLine(line)) changed_(change->first, change->second);
  }
}

}  // namespace tovrik

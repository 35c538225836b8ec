#pragma once

#include <QDir>
#include <QFile>
#include <QMap>

#include <sys/resource.h>

namespace cuaderno {

// What the process uses, read from the kernel: memory, CPU time, and how often its
// threads have gone to sleep (each sleep ends in a wakeup).
struct ProcessFigures {
    double residentMiB = 0;
    double peakMiB = 0;
    double cpuSeconds = 0;
    QMap<QString, qint64> wakeupsByThread;  // "name id"

    // The wakeups of the threads alive now since `earlier`; one that has ended since is not
    // counted, one that has started counts from its start.
    qint64 wakeupsSince(const ProcessFigures& earlier) const {
        qint64 sum = 0;
        for (auto it = wakeupsByThread.begin(); it != wakeupsByThread.end(); ++it)
            sum += it.value() - earlier.wakeupsByThread.value(it.key());
        return sum;
    }

    static ProcessFigures now() {
        ProcessFigures figures;
        const auto field = [](const QByteArray& status, const char* name) {
            for (const QByteArray& line : status.split('\n')) {
                if (line.startsWith(name))
                    return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toDouble();
            }
            return 0.0;
        };
        QFile self(QStringLiteral("/proc/self/status"));
        if (self.open(QIODevice::ReadOnly)) {
            const QByteArray status = self.readAll();
            figures.residentMiB = field(status, "VmRSS:") / 1024;
            figures.peakMiB = field(status, "VmHWM:") / 1024;
        }
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks.filePath(task + QStringLiteral("/status")));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = status.readAll();
            const qint64 wakeups = qint64(field(text, "voluntary_ctxt_switches:"));
            const QString name = QString::fromUtf8(text.left(text.indexOf('\n')).mid(5).trimmed());
            figures.wakeupsByThread[name + ' ' + task] = wakeups;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        figures.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        return figures;
    }
};

}  // namespace cuaderno

#pragma once

#include "common/io/positionalfile.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

// Writes a program's settings record again soon after it changed, so that
// what the user confirmed in a dialog survives a crash, a kill or a power
// cut; the exit still writes it as always.
//
// The record changes in many places (every dialog, the name command, the
// folder a file was sent from), so the keeper does not wait to be told: it
// compares the record with what it last wrote, once a second, which costs a
// few string comparisons. A write that fails is reported once and tried
// again only when the record changes again; the exit's write reports its
// own failure as before.
template<typename Record>
class SettingsKeeper
{
public:
    // How soon a change reaches the file.
    static constexpr int kCheckIntervalMs = 1000;

    using Save = std::function<PositionalFile::WriteResult(const Record &)>;
    using Failed = std::function<void(const PositionalFile::WriteResult &)>;

    // The record must outlive the keeper.
    SettingsKeeper(const Record &record, Save save, Failed failed)
        : m_record(record)
        , m_save(std::move(save))
        , m_failed(std::move(failed))
    {
        m_timer.setInterval(kCheckIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
    }

    // From now on: the record as it is now is what the file holds.
    void start()
    {
        m_written = m_record;
        m_timer.start();
    }
    // The exit steps write the record themselves.
    void stop() { m_timer.stop(); }
    bool isKeeping() const { return m_timer.isActive(); }

    // Writes the record when it differs from what was last written.
    void check()
    {
        if (m_record == m_written)
            return;
        m_written = m_record;
        const PositionalFile::WriteResult saved = m_save(m_record);
        if (!saved.ok && m_failed)
            m_failed(saved);
    }

private:
    const Record &m_record;
    Record m_written;
    Save m_save;
    Failed m_failed;
    QTimer m_timer;
};

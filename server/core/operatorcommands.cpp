/*
 * Grants operator status, and checks who may kick or ban before a KickJob does the work. HandleOp
 * and relayStatus fill in the record and return, so the dispatcher delivers at once. HandleKick
 * and HandleBan share remove, which either refuses at once or gives the record to a job; the job's
 * finished signal then goes out again as removalDone.
 */
#include "server/core/operatorcommands.h"

#include "common/net/protocol.h"
#include "server/core/kickjob.h"
#include "server/core/serverpane.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

OperatorCommands::OperatorCommands(ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void OperatorCommands::HandleOp(Dispatch &d)
{
    d.handled = true;
    d.deliver = true;
    if (m_context.settings.OperatorsEnabled != u"1") {
        d.reply = Wire::StatTag + Wire::OperatorStatusNotAvailable;
        return;
    }
    SlotTable &slots = m_context.slotTable;
    const QString &name = slots.at(d.sender).name;
    // Cut by length, so "/OP secret" and "/op secret" both give "secret"; further spaces count as
    // part of the password.
    const QString password = d.message.mid(Wire::OpPrefix.size());
    if (password != m_context.settings.OperatorPassword) {
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** User ") + name
                                                    + QStringLiteral(" Submitted Incorrect Operator Password."));
        // d.line stays empty, so the other clients hear nothing of the attempt.
        d.reply = Wire::StatTag + Wire::WrongOperatorPassword;
        return;
    }
    slots.setStatus(d.sender, SlotStatus::Op);
    d.reply = Wire::OpGrantedTag;
    d.line = Wire::StatTag + QStringLiteral("*** ") + name + QStringLiteral(" Has Been Given Operator Status.");
    m_context.pane.ShowLine(TextRole::Stat, d.line);
    slots.setNameColour(d.sender, m_context.settings.colour(ServerSettings::Colour::Operator));
}

void OperatorCommands::HandleKick(Dispatch &d)
{
    remove(d, Removal::Kick, d.message.mid(Wire::KickPrefix.size()));
}

void OperatorCommands::HandleBan(Dispatch &d)
{
    remove(d, Removal::Ban, d.message.mid(Wire::BanPrefix.size()));
}

void OperatorCommands::remove(Dispatch &d, Removal kind, const QString &target)
{
    const SlotTable &slots = m_context.slotTable;
    // Slot 0 has the status Op, so the server's own commands pass this test.
    if (slots.at(d.sender).status != SlotStatus::Op) {
        const QString attempt = kind == Removal::Kick ? QStringLiteral(" Attempted To Kick User ")
                                                      : QStringLiteral(" Attempted To Ban User ");
        m_context.pane.ShowLine(TextRole::Stat, Wire::StatTag + QStringLiteral("*** NonOp ") + slots.at(d.sender).name
                                                    + attempt + target + u'.');
        d.reply = Wire::StatTag + Wire::NoOperatorStatus;
        d.handled = true;
        d.deliver = true;
        return;
    }
    auto *job = new KickJob(kind == Removal::Kick ? KickJob::Kind::Kick : KickJob::Kind::Ban, std::move(d), target,
                            m_context, this);
    connect(job, &KickJob::finished, this, [this](Dispatch &done) {
        --m_removalsInProgress;
        Q_EMIT removalDone(done);
    });
    // Counted before begin, which can emit finished before it returns; the lambda would otherwise
    // take the count from 0 to -1.
    ++m_removalsInProgress;
    // The record now belongs to the job; this dispatch ends with it.
    d = Dispatch();
    // Keeps ProcessClientData from completing the blank record, which would go out as an empty
    // chat line from slot 0.
    d.suspended = true;
    job->begin();
}

// d.sender is the user the status line is about, since the reply goes to that slot. The status
// held in the slot table is not changed here.
void OperatorCommands::relayStatus(Dispatch &d)
{
    d.reply = Wire::OpLostTag;
    d.line = d.message;
    m_context.pane.ShowLine(TextRole::Stat, d.message);
    d.handled = true;
    d.deliver = true;
}

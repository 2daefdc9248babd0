/*
 * Answers the operator commands by filling in the dispatch it is given: a reply for the sender
 * and, when status changes, a line for the others that the pane shows too. A password attempt
 * passes the guard's wait, then the comparison, and only then reaches the same grant that needs no
 * password. Kicks and bans share one path, which moves the dispatch into a job and gets it back by
 * signal, possibly before the handler has returned.
 */
#include "server/core/operatorcommands.h"

#include "common/net/protocol.h"
#include "server/core/chatserver.h"
#include "server/core/kickjob.h"
#include "server/core/passwordguard.h"
#include "server/core/serverpane.h"
#include "server/core/servertexts.h"
#include "server/core/slottable.h"
#include "server/settings/serversettings.h"

namespace {

// The answer to a guess that came before its wait was over.
QString tooSoonReply(qint64 waitMs)
{
    constexpr qint64 kMsPerSecond = 1000;
    // Rounds up, so a wait that is not over is never told as 0 seconds: 1 ms gives 1, 1000 ms
    // gives 1 and 1001 ms gives 2.
    const qint64 seconds = (waitMs + kMsPerSecond - 1) / kMsPerSecond;
    return Wire::StatTag + ServerText::tooManyWrongPasswords(seconds);
}

} // namespace

OperatorCommands::OperatorCommands(ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_passwordGuard(new PasswordGuard(context, this))
{
    // A burst still being counted is told before the pane is logged.
    connect(&context.server, &ChatServer::chatServiceStopped, m_passwordGuard, &PasswordGuard::tellAllBursts);
}

void OperatorCommands::HandleOp(Dispatch &d)
{
    // Set before the checks, so that each early return below still delivers its reply.
    d.handled = true;
    d.deliver = true;
    if (!m_context.settings.operatorsAvailable()) {
        d.reply = Wire::StatTag + Wire::OperatorStatusNotAvailable;
        return;
    }
    // Zero means the guess may be read now. Any other wait ends the command before the password is
    // compared, so even the right one is refused while it comes too soon.
    if (const qint64 waitMs = m_passwordGuard->waitBeforeGuess(d.sender)) {
        m_passwordGuard->guessTooSoon(d.sender);
        d.reply = tooSoonReply(waitMs);
        return;
    }
    if (!PasswordGuard::matches(d.argument, m_context.settings.OperatorPassword)) {
        m_passwordGuard->wrongGuess(d.sender);
        d.reply = Wire::StatTag + Wire::WrongOperatorPassword;
        return;
    }
    m_passwordGuard->rightGuess(d.sender);
    grant(d);
}

void OperatorCommands::grant(Dispatch &d)
{
    SlotTable &slots = m_context.slotTable;
    // Set here as well as in HandleOp, since a grant without a password does not pass through
    // there.
    d.handled = true;
    d.deliver = true;
    const QString &name = slots.at(d.sender).name;
    slots.setStatus(d.sender, SlotStatus::Op);
    d.reply = Wire::OpGrantedTag;
    d.line = Wire::StatTag + ServerText::givenOperatorStatus(name);
    m_context.pane.ShowLine(TextRole::Stat, d.line);
    slots.setNameColour(d.sender, m_context.settings.colour(ServerSettings::Colour::Operator));
}

void OperatorCommands::HandleKick(Dispatch &d)
{
    remove(d, Removal::Kick);
}

void OperatorCommands::HandleBan(Dispatch &d)
{
    remove(d, Removal::Ban);
}

void OperatorCommands::remove(Dispatch &d, Removal kind)
{
    // A copy: the dispatch moves into the job below.
    const QString target = d.argument;
    const SlotTable &slots = m_context.slotTable;
    if (slots.at(d.sender).status != SlotStatus::Op) {
        const QString &name = slots.at(d.sender).name;
        m_context.pane.ShowLine(TextRole::Stat,
                                Wire::StatTag
                                    + (kind == Removal::Kick ? ServerText::nonOpTriedToKick(name, target)
                                                             : ServerText::nonOpTriedToBan(name, target)));
        // Only the reply is filled in: the attempt is shown in the pane, and no line is written
        // for the other users.
        d.reply = Wire::StatTag + Wire::NoOperatorStatus;
        d.handled = true;
        d.deliver = true;
        return;
    }
    auto *job = new KickJob(kind == Removal::Kick ? KickJob::Kind::Kick : KickJob::Kind::Ban, std::move(d), target,
                            m_context, this);
    // Connected before begin(), which emits finished from inside itself when nobody has the name.
    connect(job, &KickJob::finished, this, [this](Dispatch &done) {
        --m_removalsInProgress;
        Q_EMIT removalDone(done);
    });
    // Counted up before begin() for the same reason: a job that ends at once takes the count from
    // 1 back to 0, not from 0 to -1.
    ++m_removalsInProgress;
    // The record now belongs to the job; this dispatch ends with it.
    d = Dispatch();
    d.suspended = true;
    job->begin();
}

void OperatorCommands::revoke(Dispatch &d)
{
    SlotTable &slots = m_context.slotTable;
    slots.setNameColour(d.sender, m_context.settings.colour(ServerSettings::Colour::NormalUser));
    slots.setStatus(d.sender, SlotStatus::NonOp);
    d.reply = Wire::OpLostTag;
    d.line = Wire::StatTag + ServerText::lostOperatorStatus(slots.at(d.sender).name);
    m_context.pane.ShowLine(TextRole::Stat, d.line);
    d.handled = true;
    d.deliver = true;
}

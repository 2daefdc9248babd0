/*
 * Fills the server with five users, lets a sixth be turned away, then has the operator kick one
 * user and ban another, and measures how long each of the three stays connected after being told
 * to go. The message handler counts chat and collects status lines, the end handler stamps
 * refusals and closes, and both write into maps keyed by client that the checks at the end read.
 * Everything after the logins is driven from predicates given to runUntil, which send the chat and
 * the commands as the loop runs.
 */
#include "tests/soak/neverclosing.h"

#include "bench/loadgen/loadrunner.h"
#include "bench/loadgen/procstats.h"
#include "tests/soak/soakreport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace {

constexpr std::int64_t kLoginDeadlineNs = 15'000'000'000;
// How long the three ends may take in all.
constexpr std::int64_t kEndsDeadlineNs = 40'000'000'000;
// Chat goes on this long after the last end.
constexpr std::int64_t kAfterNs = 1'000'000'000;

// Element n of saidAtNs is when line n was said, so a line's number finds its own send time.
struct Chatter
{
    LoadClient *client = nullptr;
    char mark = 'a';
    int said = 0;
    std::vector<std::int64_t> saidAtNs;
};

// What one user saw: every status line in order, and the other chatter's
// lines as they came.
struct Seen
{
    std::vector<std::string> statusLines;
    // Advances only on the expected line, so after a gap the later lines count as out of order
    // until the missing one arrives.
    int nextLine = 0; // the other chatter's next line
    int outOfOrder = 0;
};

// A time of 0 means it has not happened. A peer told to go gets refusedAtNs first and closedAtNs
// when its connection ends.
struct End
{
    std::int64_t refusedAtNs = 0;
    std::int64_t closedAtNs = 0;
    std::string refusal;
};

// The mark and six digits come first, where the handler reads them back: mark 'a' and number 12
// give "a000012 still talking".
std::string chatText(char mark, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%c%06d still talking", mark, number);
    return text;
}

// Returns lines.size() when the line is absent, which the order check at the end relies on.
std::size_t indexOf(const std::vector<std::string> &lines, const std::string &line)
{
    return std::size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

} // namespace

int runNeverClosing(const SoakTarget &target, const NeverClosingOptions &options)
{
    const char *tag = target.label.c_str();
    Verdict verdict(target.label);
    if (target.wire.isIrc()) {
        std::printf("[%s] never-closing peers: not applicable (no kick that ends a connection, no turn-away)\n", tag);
        return 0;
    }
    LoadRunner runner(target.wire.wire(), target.port);
    Chatter alice, bob;
    alice.mark = 'a';
    bob.mark = 'b';
    std::map<const LoadClient *, Seen> seen;
    std::map<const LoadClient *, End> ends;
    std::vector<double> latencyMs;
    LoadClient *op = nullptr;
    bool opGranted = false;

    runner.setHandler([&](LoadClient &c, const ChatWire::Message &m, std::int64_t at) {
        target.wire.forEachServerMessage(m, [&](const ChatWire::Message &piece) {
            if (&c == op && piece.kind == ChatWire::Kind::Other && piece.text == "\xB6Op4U\xB6")
                opGranted = true;
            if (piece.kind == ChatWire::Kind::Other && piece.text.substr(0, 6) == "\xB6Stat\xB6")
                seen[&c].statusLines.emplace_back(piece.text.substr(6));
            if (piece.kind != ChatWire::Kind::Chat)
                return;
            // One chatter's line at the other chatter.
            const Chatter *from = piece.from == "alice" ? &alice : piece.from == "bob" ? &bob : nullptr;
            if (!from || (&c != alice.client && &c != bob.client) || piece.text.empty() || piece.text[0] != from->mark)
                return;
            int number = -1;
            std::from_chars(piece.text.data() + 1, piece.text.data() + 7, number);
            Seen &s = seen[&c];
            // Comparing the whole text also catches a line that was cut short or has another run
            // into it.
            if (number != s.nextLine || piece.text != chatText(from->mark, number)) {
                ++s.outOfOrder;
                return;
            }
            ++s.nextLine;
            latencyMs.push_back(double(at - from->saidAtNs[std::size_t(number)]) / 1e6);
        });
    });
    runner.setEndHandler([&](LoadClient &c, LoadRunner::End how, std::string_view message, std::int64_t at) {
        End &e = ends[&c];
        // A refusal is the notice to go, not the close: the same client comes here again when its
        // connection ends, and the difference is the wait being measured.
        if (how == LoadRunner::End::Refused) {
            e.refusedAtNs = at;
            e.refusal.assign(message.substr(1, 4)); // the tag's four letters
        } else {
            e.closedAtNs = at;
        }
    });

    const auto join = [&](const std::string &name) -> LoadClient * {
        LoadClient &c = runner.addClient(name);
        return runner.runUntil([&] { return c.login == LoadClient::Login::In; }, nowNs() + kLoginDeadlineNs) ? &c
                                                                                                             : nullptr;
    };
    // A null from one step makes all later ones null, so testing banned covers all five. Joining
    // one at a time also makes sure the five places are taken before the extra client comes.
    op = join("op");
    alice.client = op ? join("alice") : nullptr;
    bob.client = alice.client ? join("bob") : nullptr;
    LoadClient *kicked = bob.client ? join("kickme") : nullptr;
    LoadClient *banned = kicked ? join("banme") : nullptr;
    if (!banned) {
        verdict.require(false, "logging in failed: " + runner.error());
        return verdict.finish("never-closing");
    }
    runner.send(*op, "/op " + options.operatorPassword);
    if (!runner.runUntil([&] { return opGranted; }, nowNs() + kLoginDeadlineNs)) {
        verdict.require(false, "the operator password was refused: is the server set to allow operators?");
        return verdict.finish("never-closing");
    }

    // Chat every interval from both chatters, whatever else happens.
    std::int64_t nextChatAt = nowNs();
    const auto chat = [&](std::int64_t now) {
        if (now < nextChatAt)
            return;
        // Counted from now, not from the time that was due, so a late loop skips lines instead of
        // sending a burst.
        nextChatAt = now + std::int64_t(options.chatIntervalMs) * 1'000'000;
        for (Chatter *ch : {&alice, &bob}) {
            // Stamped before sending, so the time is in place when the line reaches the other
            // chatter.
            ch->saidAtNs.push_back(now);
            runner.send(*ch->client, chatText(ch->mark, ch->said++));
        }
    };

    // The server is full with five: the sixth is turned away. Then the kick,
    // and once it has reached its user, the ban.
    const std::int64_t start = nowNs();
    LoadClient &extra = runner.addClient("extra");
    bool kickSent = false, banSent = false;
    const auto allEnded = [&] { return ends[&extra].closedAtNs && ends[kicked].closedAtNs && ends[banned].closedAtNs; };
    // The predicate also does the work: it sends chat and the next command when due. The commands
    // wait for the notice, not for the close, so the waits of the three can overlap.
    const bool ended = runner.runUntil(
        [&] {
            const std::int64_t now = nowNs();
            chat(now);
            if (!kickSent && ends[&extra].refusedAtNs) {
                kickSent = true;
                runner.send(*op, "/kick kickme");
            }
            if (kickSent && !banSent && ends[kicked].refusedAtNs) {
                banSent = true;
                runner.send(*op, "/ban banme");
            }
            return allEnded();
        },
        start + kEndsDeadlineNs);
    const std::int64_t lastEnd = nowNs();
    // A stall caused by the last close would show in this second of chat.
    runner.runUntil(
        [&] {
            chat(nowNs());
            return false;
        },
        lastEnd + kAfterNs);
    // The last lines said are still on their way: let them arrive.
    runner.waitQuiet(300, nowNs() + 5'000'000'000);

    std::printf("[%s] never-closing peers: a kicked, a banned and a turned-away client that never close; "
                "alice and bob chat every %d ms\n",
                tag, options.chatIntervalMs);
    const auto endFigure = [&](const char *what, LoadClient *c, const char *expectedTag) {
        const End &e = ends[c];
        // Told at 3.0 s and closed at 13.1 s gives 10.1, inside the default 8 to 12. If either
        // time is missing the figure is -1, which is outside those default limits.
        const double s = e.refusedAtNs && e.closedAtNs ? double(e.closedAtNs - e.refusedAtNs) / 1e9 : -1;
        std::printf("[%s] %s: told \"%s\", connection ended by the server %.2f s later\n", tag, what, e.refusal.c_str(),
                    s);
        verdict.require(e.refusal == expectedTag, format("%s was told \"%s\"", what, e.refusal.c_str()));
        verdict.require(s >= options.waitS - options.waitToleranceS && s <= options.waitS + options.waitToleranceS,
                        format("%s was ended %.2f s after it was told to go (wait %.0f s)", what, s, options.waitS));
        return s;
    };
    const double turnedAwayS = endFigure("turned away (server full)", &extra, "Extr");
    const double kickedS = endFigure("kicked", kicked, "Kick");
    const double bannedS = endFigure("banned", banned, "BanD");

    const Seen &atAlice = seen[alice.client];
    const Seen &atBob = seen[bob.client];
    // Lines said less lines accepted in order: with 300 said by bob and 298 expected next at
    // alice, 2 are lost that way.
    const int lost = (bob.said - atAlice.nextLine) + (alice.said - atBob.nextLine);
    std::printf("[%s] chat meanwhile: %d lines each way, %d lost, %d out of order; latency p50 %.1f ms, max %.1f ms "
                "(bound %.0f ms)\n",
                tag, alice.said, lost, atAlice.outOfOrder + atBob.outOfOrder, percentile(latencyMs, 50),
                percentile(latencyMs, 100), options.chatBoundMs);
    verdict.require(ended, "not every never-closing client was ended");
    verdict.require(lost == 0 && atAlice.outOfOrder + atBob.outOfOrder == 0, format("%d chat lines lost", lost));
    // The 100th percentile is the largest sample. With no samples it is 0, but then every line
    // said counts as lost above.
    verdict.require(percentile(latencyMs, 100) <= options.chatBoundMs,
                    format("a chat line took %.1f ms", percentile(latencyMs, 100)));
    for (const char *name : {"kickme", "banme"}) {
        const std::string left = std::string("*** ") + name + " Has Left Multi Server.";
        const std::string why =
            std::string("*** ") + name
            + (name == std::string("kickme") ? " Has Been Kicked By op" : " Has Been Kicked/Banned By op");
        // A missing line has the index size(). So a missing leave line fails the first comparison
        // and a missing reason the second.
        const std::size_t leftAt = indexOf(atAlice.statusLines, left);
        const std::size_t whyAt = indexOf(atAlice.statusLines, why);
        verdict.require(leftAt < whyAt && whyAt < atAlice.statusLines.size(),
                        "alice did not see \"" + left + "\" followed by \"" + why + "\"");
    }
    verdict.require(!ends[op].closedAtNs && !ends[alice.client].closedAtNs && !ends[bob.client].closedAtNs,
                    "a user who did nothing wrong was disconnected");

    std::printf("RESULT server=%s soak=never-closing turned_away_s=%.2f kicked_s=%.2f banned_s=%.2f chat_lines=%d "
                "chat_lost=%d chat_p50_ms=%.2f chat_max_ms=%.2f\n",
                tag, turnedAwayS, kickedS, bannedS, alice.said + bob.said, lost, percentile(latencyMs, 50),
                percentile(latencyMs, 100));
    return verdict.finish("never-closing");
}

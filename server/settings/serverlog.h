#pragma once

#include "common/io/livelog.h"

#include <QString>

class ServerSettings;

// The server's chat log, server.log in LogDirectory when LogOn is "1": the
// pane's lines as they are shown, each entry ended at Clear Chat and at exit
// (see LiveLog).
namespace ServerLog {

using Outcome = ChatLog::Outcome;
using Result = ChatLog::Result;

QString fileName();

// Whether and where server.log is written, as the settings say now.
LogPlace placeOf(const ServerSettings &settings);

// One sentence for a failed write, naming the file and the reason.
QString failureMessage(const Result &result);

} // namespace ServerLog

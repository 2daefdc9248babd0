// The server's settings reader on arbitrary file contents.

#include "fuzz/support/settingsroundtrip.h"
#include "server/settings/serversettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzApp::ensureApplication();
    // Passing the length with the pointer copies the whole input, so a zero byte in the middle
    // does not cut it short and the fuzzer's own buffer is never written to.
    checkSettingsRoundTrip<ServerSettings>(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                           QStringLiteral("servcfg.cfg"), ServerSettings::kFieldCount,
                                           [](const ServerSettings &s) { return s.toFields(); });
    return 0;
}

// The client's settings reader on arbitrary file contents.

#include "client/settings/clientsettings.h"
#include "fuzz/support/settingsroundtrip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzApp::ensureApplication();
    // The explicit length keeps zero bytes inside the input, where a null-terminated read would
    // stop at the first; the array holds its own copy of the fuzzer's buffer.
    checkSettingsRoundTrip<ClientSettings>(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                           ClientSettings::FileName, ClientSettings::FieldCount,
                                           [](const ClientSettings &s) { return s.fields(); });
    return 0;
}

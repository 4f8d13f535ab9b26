#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/conversion_options.h"
#include "engine/frame_source.h"
#include "engine/output_formats.h"

namespace vantelor {

// Whether Windows cannot give a file this name (the last part of `path`): a device (CON, PRN, AUX, NUL,
// COM1 to COM9, LPT1 to LPT9, in any letter case and with any extension, "com1.pic" as much as "COM1"),
// or a name holding ':' (on NTFS a stream of another file).
bool IsNameWindowsRefuses(std::string_view path);

// The first output path of the run that `options` describe on the open film `source` (every frame's
// files and the SER file) whose name Windows refuses, if there is one. The frames' names come from the
// film as it was listed, so the folder is not read again. Options the run itself will refuse give
// none: the run reports those.
std::optional<std::string> FindWindowsRefusedOutput(const ConversionOptions& options, const FrameSource& source,
                                                    const OutputFormats& formats);

}  // namespace vantelor

#pragma once

/// "Minimum Operating Current": the form kyr_009 shows the minimum injected currents of the first
/// eight instrument functions in amperes; whichever button closes it, the eight values are read
/// back (an entry that is no number stores 0). Nothing changes when the form cannot be loaded.
void EditMinimumOperatingCurrents();

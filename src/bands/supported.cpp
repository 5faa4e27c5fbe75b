// Reading the device's supported bands. The band catalogue and its read come with the band
// controls; until then the refresh finds nothing to read here and BandsLoaded stays false.
#include "app/form1.h"

void Form1::cmdShowHardwareBand_Click() { const Operation operation(*this); }

#pragma once

// Ends the run with a finding when a property of the reader does not hold.
void check(bool holds, const char* property);

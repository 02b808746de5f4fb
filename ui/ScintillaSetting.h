#pragma once

// A setting of Scintilla's, as the message that reads it and the message that sets it, so that
// tables of settings can be copied from one style or document to another.
struct ScintillaSetting {
    unsigned int get;
    unsigned int set;
};

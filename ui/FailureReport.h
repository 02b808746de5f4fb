#pragma once

#include <functional>

class Failure;

// The title of the program: its main window's caption and the caption of every failure report.
extern const char* const kProgramTitle;

// Shows the failure report: an error box titled with the program's title holding the
// failure's message and, on a second line, its reason, each with a full stop added by the
// report's rule. Returns when the user has dismissed it.
void showFailureReport(const Failure& failure);

// Runs a handler of the program. A failure leaves the handler where it happened, keeps what
// was done before it, and is reported (an EAbort silently). Returns whether the handler ran to
// its end.
bool runGuarded(const std::function<void()>& handler);

// Reports the exception being handled; call it only inside a catch block.
void reportCurrentException();

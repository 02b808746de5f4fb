// The failure report's text rule and the messages the failures carry.

#include "Failures.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The rule compares the last byte with the full stop, 0x2E, and adds a stop only where that byte
// is higher. So '/' (0x2F) and ':' (0x3A) get one, while '-' (0x2D), ',' (0x2C), '!' (0x21) and a
// stop already there do not. The byte counts as unsigned: the last one of the accented letter is
// 0xA9, which a signed comparison would put below the stop. An empty message stays empty.
TEST(ReportText, AddsAFullStopOnlyAfterCharactersAboveIt) {
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"Cannot open file /tmp/a.htm", "Cannot open file /tmp/a.htm."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"colon:", "colon:."},
        {"question?", "question?."},
        {"already.", "already."},
        {"blank ", "blank "},
        {"comma,", "comma,"},
        {"hyphen-", "hyphen-"},
        {"(parenthesis)", "(parenthesis)"},
        {"apostrophe'", "apostrophe'"},
        {"quote\"", "quote\""},
        {"bang!", "bang!"},
        {"slash/", "slash/."},
        {"non-ASCII \xc3\xa9", "non-ASCII \xc3\xa9."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(reportText(message), shown) << message.constData();
}

// The report keeps the message's line as it stands, full stop included, and gives the reason
// on a second line by the same rule.
TEST(Failures, ReportTheirMessagesAndTheSystemsReason) {
    // The expected reasons are the English wording of the Linux C library for these errno values.
    // A size of -1 leaves the byte count out, 1 takes the singular, and an empty reason gives no
    // second line.
    const std::vector<std::pair<Failure, QByteArray>> cases = {
        {EFOpenError("a b.htm", systemReason(EISDIR)),
         "Cannot open file a b.htm.\nIs a directory."},
        {EFCreateError("/x/y", systemReason(EROFS)),
         "Cannot create file /x/y.\nRead-only file system."},
        {EWriteError("/x/y", systemReason(ENOSPC)),
         "Stream write error in /x/y.\nNo space left on device."},
        {EWriteError("/x/y", "/x/.y.kept", systemReason(EIO)),
         "Stream write error in /x/y: the file's previous content is kept in /x/.y.kept.\n"
         "Input/output error."},
        {textExceedsCapacity(1234567, 1000),
         "Text exceeds memo capacity.\nThe text is 1,234,567 bytes; the editor holds at most "
         "1,000 bytes."},
        {textExceedsMemory(1),
         "Text exceeds memo capacity.\nMemory ran out for the text of 1 byte."},
        {textExceedsMemory(-1), "Text exceeds memo capacity.\nMemory ran out for the text."},
        {EFOpenError("a.htm", {}), "Cannot open file a.htm."},
        {Failure("ends in a full stop.", "reason."), "ends in a full stop.\nreason."},
    };
    // The pairs hold plain Failure values, so whatever type a case starts as, only what a Failure
    // itself carries reaches reportText.
    for (const auto& [failure, shown] : cases)
        EXPECT_EQ(reportText(failure), shown) << failure.message().constData();
}

} // namespace

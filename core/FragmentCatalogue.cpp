/*
 * Keeps the HTML snippets of the menu as a table and turns one snippet line at a time into bytes.
 * A caller finds a command by its item name, then hands lines of its opening, group and closing to
 * composeLine together with the quote and the value. The table is built on first use, shared by
 * all callers and never changed, so references and pointers into it stay good until the program
 * ends.
 */
#include "FragmentCatalogue.h"

namespace {

// Stores the pointer without copying the characters, so the argument must outlive the catalogue.
// The string literals used here do, also when they pass through quotedValueLine.
Piece text(const char* literal) {
    return {Piece::Kind::Literal, literal};
}
// Quote and value pieces carry no text of their own: composeLine puts its arguments in their place
// and never reads their null literal.
const Piece quote{Piece::Kind::Quote, nullptr};
const Piece value{Piece::Kind::Value, nullptr};
// A line without pieces composes to an empty byte array but still counts as a line of its
// fragment, such as the blank one between <center> and </center>.
const FragmentLine emptyLine{};

// An attribute value between two quotes: name="value".
FragmentLine quotedValueLine(const char* before, const char* after) {
    // For N1, with a double quote and the value left, the five pieces join to <p align="left">.
    // The texts before and after bring their own spacing and brackets, since nothing is added
    // between pieces.
    return {text(before), quote, value, quote, text(after)};
}

// The group shared by both lists.
Fragment listItemGroup() {
    // Returned by value, so each list owns its copy. An answer of 3 means three passes of these
    // five lines: with one opening and one closing line, a list of 17 lines.
    return {{text(" <li>")},
            {text("  <div align="), quote, text("left"), quote, text(">")},
            emptyLine,
            {text("  </div>")},
            {text(" </li>")}};
}

// Each row follows the field order of AddCommand: item name, caption, default, opening, group,
// closing. A null caption makes asksValue false, and a non-empty group makes repeatsGroup true. A
// row with a value piece needs a caption, or there would be no answer to insert. Rows with a group
// hold no value piece, as their answer is the count. In the fragments the outer braces make the
// list of lines and the inner ones a line; quotedValueLine already returns a line, so it takes one
// pair less.
std::vector<AddCommand> buildCatalogue() {
    // Only the pointers are local. The rows copy them, and the literals they point to last as long
    // as the program.
    const char* const pathPrompt = "Path to file:";
    const char* const countPrompt = "Enter amount of items:";
    return {
        {"Link1", "Enter URL:", "http://", {quotedValueLine("<a href=", "></a>")}, {}, {}},
        {"list1", countPrompt, "3", {{text("<ul>")}}, listItemGroup(), {{text("</ul>")}}},
        {"style1",
         pathPrompt,
         "style.css",
         {{text("<link href="), quote, value, quote, text(" type="), quote, text("text/css"), quote,
           text(" rel="), quote, text("stylesheet"), quote, text(">")}},
         {},
         {}},
        {"Icon1",
         pathPrompt,
         "favicon.ico",
         {{text("<LINK REL="), quote, text("Shortcut Icon"), quote, text(" HREF="), quote, value,
           quote, text(">")}},
         {},
         {}},
        {"Title1", "Title:", "TITLE", {{text("<title>"), value, text("</title>")}}, {}, {}},
        {"Keywords1",
         "Enter keywords (through a blank):",
         "",
         {{text("<meta name="), quote, text("keywords"), quote, text(" content="), quote, value,
           quote, text(">")}},
         {},
         {}},
        {"Charset1",
         "Enter the coding:",
         "windows-1251",
         {{text("<meta http-equiv="), quote, text("Content-Type"), quote, text(" content="), quote,
           text("text/html"), quote, text("; charset="), quote, value, quote, text(">")}},
         {},
         {}},
        {"Autor1",
         "Your name:",
         "Anna Marlow",
         {{text("<meta name="), quote, text("autor"), quote, text(" content="), quote, value, quote,
           text(">")}},
         {},
         {}},
        {"Body1",
         "bgcolor:",
         "#ffffff",
         {quotedValueLine("<body bgcolor=", ">"), emptyLine, {text("</body>")}},
         {},
         {}},
        {"N1",
         "Alignment:",
         "left",
         {quotedValueLine("<p align=", ">"), emptyLine, {text("</p>")}},
         {},
         {}},
        {"Image1", pathPrompt, "marvost.jpg", {quotedValueLine("<img src=", ">")}, {}, {}},
        {"Table1",
         "Amount of lines:",
         "3",
         {{text("<table width=180 border=0 cellspacing=0 cellpadding=0>")}, {text(" <tbody>")}},
         {{text("  <tr>")},
          {text("   <td bgcolor=white width=180 height=20>")},
          emptyLine,
          {text("   </td>")},
          {text("  </tr>")}},
         {{text(" </tbody>")}, {text("</table>")}}},
        {"center1", nullptr, nullptr, {{text("<center>")}, emptyLine, {text("</center>")}}, {}, {}},
        {"mailto1",
         "e-mail:",
         "anna.marlow@example.com",
         {{text("<a href="), quote, text("mailto:"), value, quote, text("></a>")}},
         {},
         {}},
        {"Bold1", nullptr, nullptr, {{text("<b></b>")}}, {}, {}},
        {"Style2",
         nullptr,
         nullptr,
         {{text("<STYLE type=text/css>")},
          {text("BODY {")},
          {text("\tSCROLLBAR-FACE-COLOR: #000000;")},
          {text("\tSCROLLBAR-HIGHLIGHT-COLOR: #00CC00;")},
          {text("\tSCROLLBAR-SHADOW-COLOR: #00CC00;")},
          {text("\tSCROLLBAR-3DLIGHT-COLOR: #000000;")},
          {text("\tSCROLLBAR-ARROW-COLOR: #00CC00;")},
          {text("\tSCROLLBAR-TRACK-COLOR: #000000;")},
          {text("\tSCROLLBAR-DARKSHADOW-COLOR: #000000")},
          {text("}")},
          {text("</STYLE>")}},
         {},
         {}},
        {"Script1",
         nullptr,
         nullptr,
         {{text("<script language=JavaScript type=text/JavaScript><!--")},
          emptyLine,
          {text("--></script>")}},
         {},
         {}},
        {"Flash1",
         pathPrompt,
         "Marvost.swf",
         {{text("<object classid="), quote, text("clsid:D27CDB6E-AE6D-11cf-96B8-444553540000"),
           quote, text(" codebase="), quote,
           text("http://download.macromedia.com/pub/shockwave/cabs/flash/"
                "swflash.cab#version=6,0,29,0"),
           quote, text(" width=100 height=100>")},
          {text(" <param name="), quote, text("movie"), quote, text(" value="), quote, value, quote,
           text(">")},
          {text(" <param name="), quote, text("quality"), quote, text(" value="), quote,
           text("high"), quote, text(">")},
          {text(" <embed src="), quote, value, quote, text(" quality="), quote, text("high"), quote,
           text(" pluginspage="), quote, text("http://www.macromedia.com/go/getflashplayer"), quote,
           text(" type="), quote, text("application/x-shockwave-flash"), quote,
           text(" width=100 height=100>")},
          {text(" </embed>")},
          {text("</object>")}},
         {},
         {}},
        {"ollist1", countPrompt, "3", {{text("<ol>")}}, listItemGroup(), {{text("</ol>")}}},
        {"Break1", nullptr, nullptr, {{text("<br>")}}, {}, {}},
        {"Space1", nullptr, nullptr, {{text("&nbsp;")}}, {}, {}},
        {"HR1", "Color:", "White", {quotedValueLine("<hr color=", ">")}, {}, {}},
    };
}

} // namespace

const std::vector<AddCommand>& addCommands() {
    // A local static is initialized once, at the first call, even when several threads arrive
    // together.
    static const std::vector<AddCommand> catalogue = buildCatalogue();
    return catalogue;
}

// Scans the rows in order and returns the first match. Item names are unique, so the order of rows
// does not affect the result. Case counts: "style1" is found, "Style1" is not.
const AddCommand* findAddCommand(const QByteArray& itemName) {
    // Taken by reference because the address is returned: a copy would be gone once the loop ends.
    for (const AddCommand& command : addCommands()) {
        // QByteArray compares the characters here, not the pointers.
        if (itemName == command.itemName)
            return &command;
    }
    return nullptr;
}

// Adds no line end, so separating the lines of a fragment is left to the caller.
QByteArray composeLine(const FragmentLine& line, const QByteArray& quote, const QByteArray& value) {
    QByteArray composed;
    for (const Piece& piece : line) {
        // There is no default branch: a new kind of piece would add nothing to the line until it
        // gets a case here.
        switch (piece.kind) {
        case Piece::Kind::Literal:
            composed += piece.literal;
            break;
        case Piece::Kind::Quote:
            composed += quote;
            break;
        // A line or fragment may hold several value pieces, each replaced by the same text: Flash1
        // names its file once in a param line and again in the embed line.
        case Piece::Kind::Value:
            composed += value;
            break;
        }
    }
    return composed;
}

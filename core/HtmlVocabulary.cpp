/*
 * Keeps the word lists for highlighting as string literals, and a small table that tells which
 * HTML elements hold text instead of markup. elementContent looks a name up in that table and
 * weighs the scripting mode, and holdsText reduces its answer to yes or no. Nothing here changes
 * at run time, and the returned lists last as long as the program, so callers must not free them.
 */
#include "HtmlVocabulary.h"

const char* htmlElementAndAttributeNames() {
    // The adjacent pieces join into one string, so each piece but the last must end in a blank:
    // without it, "big" and "blockquote" would merge into one unknown word. Some names, such as
    // "cite" and "title", stand under both elements and attributes.
    return
        // Elements.
        "a abbr acronym address applet area article aside audio b base basefont bdi bdo big "
        "blockquote body br button canvas caption center cite code col colgroup data datalist dd "
        "del details dfn dialog dir div dl dt em embed fieldset figcaption figure font footer "
        "form frame frameset h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe img input ins "
        "isindex kbd label legend li link main map mark menu meta meter nav noframes noscript "
        "object ol optgroup option output p param picture pre progress q rp rt ruby s samp "
        "script search section select slot small source span strike strong style sub summary "
        "sup svg table tbody td template textarea tfoot th thead time title tr track tt u ul var "
        "video wbr xml xmlns "
        // Attributes.
        "accept accept-charset accesskey action align alink allow allowfullscreen "
        "allowscriptaccess alt archive async autocomplete autofocus autoplay axis background "
        "bgcolor border cellpadding cellspacing char charoff charset checked cite class classid "
        "clear codebase codetype color cols colspan compact content contenteditable controls "
        "coords crossorigin data datetime declare decoding default defer dir dirname disabled "
        "download draggable enctype enterkeyhint face for form formaction frame frameborder "
        "headers height hidden high href hreflang hspace http-equiv id inert inputmode integrity "
        "ismap itemprop kind label lang language leftmargin link list loading longdesc loop low "
        "marginheight marginwidth max maxlength media method min minlength multiple muted name "
        "nohref nomodule nonce noresize noshade novalidate nowrap object onabort onblur onchange "
        "onclick oncontextmenu ondblclick onerror onfocus oninput onkeydown onkeypress onkeyup "
        "onload onmousedown onmousemove onmouseout onmouseover onmouseup onreset onresize "
        "onscroll onselect onsubmit onunload open optimum pattern placeholder pluginspage "
        "playsinline poster preload profile prompt quality readonly referrerpolicy rel required "
        "rev reversed role rows rowspan rules sandbox scheme scope selected shape size sizes "
        "slot span spellcheck src srcdoc srclang srcset standby start step style summary "
        "tabindex target text title topmargin translate type usemap valign value valuetype "
        "version vlink vspace width wmode wrap "
        // Values of the input element's type, and the document type declaration.
        "text password checkbox radio submit reset file hidden image public !doctype";
}

// Words that are keywords only in some places, such as "async" and "of", are listed with the
// reserved ones.
const char* javaScriptKeywords() {
    return "async await break case catch class const continue debugger default delete do else "
           "export extends false finally for function if import in instanceof let new null of "
           "return static super switch this throw true try typeof undefined var void while with "
           "yield";
}

// Each word stands in both cases, but a mixed spelling such as "Doctype" is not in the list.
const char* declarationKeywords() {
    return "DOCTYPE ELEMENT ATTLIST ENTITY NOTATION doctype element attlist entity notation";
}

namespace {

// The elements whose content is text; every other element's is markup.
struct TextElement {
    QByteArrayView name;
    ElementContent content;
    // Rows that give no third value get false, so their content is text in both scripting modes;
    // <noscript> is the one row that sets it.
    bool onlyWithScripts = false; // text only in a page read with scripts on
};

// Names must be lower case and should appear once, since the lookup stops at the first match.
constexpr TextElement kTextElements[] = {
    {"script", ElementContent::RawText},
    {"style", ElementContent::RawText},
    {"xmp", ElementContent::RawText},
    {"iframe", ElementContent::RawText},
    {"noembed", ElementContent::RawText},
    {"noframes", ElementContent::RawText},
    {"noscript", ElementContent::RawText, true},
    {"textarea", ElementContent::EscapableRawText},
    {"title", ElementContent::EscapableRawText},
    {"plaintext", ElementContent::PlainText},
};

} // namespace

// The name is compared exactly, so "SCRIPT" would count as markup. It says nothing of the
// namespace, which the caller must check first. "noscript" gives RawText with scripts on and
// Markup with them off, while "title" gives EscapableRawText either way.
ElementContent elementContent(QByteArrayView name, Scripting scripting) {
    for (const TextElement& element : kTextElements)
        if (element.name == name)
            return element.onlyWithScripts && scripting == Scripting::Off ? ElementContent::Markup
                                                                          : element.content;
    // Names without a row end here, among them unknown elements and void ones such as "br".
    return ElementContent::Markup;
}

// All three kinds of text count, so "textarea" is true although its character references are read;
// "noscript" depends on `scripting`.
bool holdsText(QByteArrayView name, Scripting scripting) {
    return elementContent(name, scripting) != ElementContent::Markup;
}

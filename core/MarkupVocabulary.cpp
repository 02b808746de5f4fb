/*
 * Answers whether an element or attribute name is HTML, and whether it is obsolete, from constant
 * tables. The tables are turned into hashes inside function-local statics, so each is built once,
 * at the first question that needs it, and shared by later calls. Names are compared byte for byte
 * with lower-case entries, so a name in capitals is not found. An obsolete element stands in two
 * places, the element list and the replacement table, and both must change together when one is
 * added or dropped.
 */
#include "MarkupVocabulary.h"

#include "NameSet.h"

#include <QHash>

namespace {

// The adjacent literals join into one string, so each line but the last must end in a blank:
// without the one after "wbr", the list would hold "wbracronym" and lose both names. Obsolete
// names have to stay here too, as isKnownElement looks nowhere else.
constexpr const char* kElements =
    "a abbr address area article aside audio b base bdi bdo blockquote body br button canvas "
    "caption cite code col colgroup data datalist dd del details dfn dialog div dl dt em embed "
    "fieldset figcaption figure footer form h1 h2 h3 h4 h5 h6 head header hgroup hr html i "
    "iframe img input ins kbd label legend li link main map mark menu meta meter nav noscript "
    "object ol optgroup option output p param picture pre progress q rp rt ruby s samp script "
    "search section select slot small source span strong style sub summary sup table tbody td "
    "template textarea tfoot th thead time title tr track u ul var video wbr "
    // obsolete, reported as such
    "acronym applet basefont bgsound big blink center dir font frame frameset isindex keygen "
    "listing marquee menuitem multicol nextid nobr noembed noframes plaintext rb rtc spacer "
    "strike tt xmp";

// Accepted on whatever element they stand, without a look at the tables below. Event handlers and
// the data- and aria- families are matched by prefix in isKnownAttribute, so they need no entry
// here.
constexpr const char* kGlobalAttributes =
    "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable "
    "enterkeyhint hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang "
    "nonce popover role slot spellcheck style tabindex title translate writingsuggestions "
    "xml:lang xml:space xmlns";

// Each element's own current attributes.
const struct {
    // One row for each element: attributeSets inserts by this key, so a second row for the same
    // element would replace the first one's attributes instead of adding to them. An element with
    // no attributes of its own, such as "p", needs no row.
    const char* element;
    const char* attributes;
} kElementAttributes[] = {
    {"a", "href target download ping rel hreflang type referrerpolicy"},
    {"area", "alt coords shape href target download ping rel referrerpolicy"},
    {"audio", "src crossorigin preload autoplay loop muted controls"},
    {"base", "href target"},
    {"blockquote", "cite"},
    {"button", "disabled form formaction formenctype formmethod formnovalidate formtarget name "
               "popovertarget popovertargetaction type value command commandfor"},
    {"canvas", "width height"},
    {"col", "span"},
    {"colgroup", "span"},
    {"data", "value"},
    {"del", "cite datetime"},
    {"details", "name open"},
    {"dialog", "open"},
    {"embed", "src type width height"},
    {"fieldset", "disabled form name"},
    {"form", "accept-charset action autocomplete enctype method name novalidate target rel"},
    {"iframe", "src srcdoc name sandbox allow allowfullscreen width height referrerpolicy "
               "loading"},
    {"img", "alt src srcset sizes crossorigin usemap ismap width height referrerpolicy decoding "
            "loading fetchpriority"},
    {"input", "accept alt autocomplete checked dirname disabled form formaction formenctype "
              "formmethod formnovalidate formtarget height list max maxlength min minlength "
              "multiple name pattern placeholder popovertarget popovertargetaction readonly "
              "required size src step type value width"},
    {"ins", "cite datetime"},
    {"label", "for"},
    {"li", "value type"},
    {"link", "href crossorigin rel media integrity hreflang type referrerpolicy sizes "
             "imagesrcset imagesizes as blocking color disabled fetchpriority"},
    {"map", "name"},
    {"meta", "name http-equiv content charset media"},
    {"meter", "value min max low high optimum"},
    {"object", "data type name form width height"},
    {"ol", "reversed start type"},
    {"optgroup", "disabled label"},
    {"option", "disabled label selected value"},
    {"output", "for form name"},
    {"param", "name value"},
    {"progress", "value max"},
    {"q", "cite"},
    {"script", "src type nomodule async defer crossorigin integrity referrerpolicy blocking "
               "fetchpriority"},
    {"select", "autocomplete disabled form multiple name required size"},
    {"slot", "name"},
    {"source", "type media src srcset sizes width height"},
    {"style", "media blocking"},
    {"td", "colspan rowspan headers"},
    {"template", "shadowrootmode shadowrootdelegatesfocus shadowrootclonable "
                 "shadowrootserializable"},
    {"textarea", "autocomplete cols dirname disabled form maxlength minlength name placeholder "
                 "readonly required rows wrap"},
    {"th", "colspan rowspan headers scope abbr"},
    {"time", "datetime"},
    {"track", "default kind label src srclang"},
    {"video", "src crossorigin poster preload autoplay playsinline loop muted controls width "
              "height"},
};

// Each element's obsolete attributes.
const struct {
    const char* element;
    // An attribute can be obsolete on one element and current on another: "abbr" and "scope" are
    // listed here for "td" but as current for "th". No element has the same attribute in both
    // tables; one that did would count as both.
    const char* attributes;
} kObsoleteAttributes[] = {
    {"a", "name charset rev coords shape"},
    {"area", "nohref"},
    {"body", "alink background bgcolor link text vlink marginheight marginwidth leftmargin "
             "topmargin bottommargin rightmargin"},
    {"br", "clear"},
    {"caption", "align"},
    {"col", "width align char charoff valign"},
    {"colgroup", "width align char charoff valign"},
    {"div", "align"},
    {"dl", "compact"},
    {"embed", "align hspace vspace name"},
    {"form", "accept"},
    {"h1", "align"},
    {"h2", "align"},
    {"h3", "align"},
    {"h4", "align"},
    {"h5", "align"},
    {"h6", "align"},
    {"head", "profile"},
    {"hr", "align noshade size width color"},
    {"html", "version"},
    {"iframe", "align frameborder scrolling marginwidth marginheight longdesc "
               "allowtransparency"},
    {"img", "name align border hspace vspace longdesc lowsrc"},
    {"input", "align usemap ismap"},
    {"legend", "align"},
    {"link", "charset rev target"},
    {"meta", "scheme"},
    {"object", "align archive border classid codebase codetype declare hspace standby vspace "
               "typemustmatch usemap"},
    {"ol", "compact"},
    {"p", "align"},
    {"param", "type valuetype"},
    {"pre", "width"},
    {"script", "charset language event for"},
    {"table", "align bgcolor border cellpadding cellspacing frame rules summary width height"},
    {"tbody", "align char charoff valign"},
    {"td", "abbr align axis bgcolor char charoff height nowrap scope valign width"},
    {"tfoot", "align char charoff valign"},
    {"th", "align axis bgcolor char charoff height nowrap valign width"},
    {"thead", "align char charoff valign"},
    {"tr", "align bgcolor char charoff valign height"},
    {"ul", "compact type"},
};

// The attribute sets of a table, by element.
template <typename Table> QHash<QByteArray, NameSet> attributeSets(const Table& table) {
    QHash<QByteArray, NameSet> sets;
    // The loop finds its end because Table is deduced as the array type, the parameter being a
    // reference; passed by value, the array would decay to a pointer.
    for (const auto& entry : table)
        sets.insert(entry.element, NameSet(entry.attributes));
    return sets;
}

bool hasAttribute(const QHash<QByteArray, NameSet>& sets, const QByteArray& element,
                  const QByteArray& attribute) {
    // An element without a row must give false here. NameSet has no default constructor, so
    // value() with the key alone or operator[], which make up a default for a missing key, cannot
    // be used.
    const auto set = sets.constFind(element);
    return set != sets.constEnd() && set->contains(attribute);
}

// The hash is built from the table at the first call. The reference stays good for the rest of the
// program's run, so callers need no copy.
const QHash<QByteArray, NameSet>& currentAttributes() {
    static const QHash<QByteArray, NameSet> kSets = attributeSets(kElementAttributes);
    return kSets;
}

const QHash<QByteArray, NameSet>& obsoleteAttributes() {
    static const QHash<QByteArray, NameSet> kSets = attributeSets(kObsoleteAttributes);
    return kSets;
}

// Goes by the prefix, without a list of events: "onclick" passes, and so does any other name that
// starts with "on" and has a third byte. "on" by itself does not.
bool isEventHandler(const QByteArray& attribute) {
    return attribute.size() > 2 && attribute.startsWith("on");
}

} // namespace

// Obsolete elements give true here; obsoleteElementReplacement is what tells them from current
// ones.
bool isKnownElement(const QByteArray& name) {
    static const NameSet kNames(kElements);
    return kNames.contains(name);
}

// Obsolete attributes count as known, so a caller that wants them reported must also ask
// isObsoleteAttribute. For example, "align" on "p" is true in both, "align" on "span" false in
// both, and "href" on "a" true only here.
bool isKnownAttribute(const QByteArray& element, const QByteArray& attribute) {
    static const NameSet kGlobal(kGlobalAttributes);
    // These tests do not depend on the element, so they hold on unknown elements too: "class" or
    // "data-x" on "foo" is known, while "href" on "foo" falls through to the tables and gives
    // false.
    if (kGlobal.contains(attribute) || isEventHandler(attribute) || attribute.startsWith("data-") ||
        attribute.startsWith("aria-"))
        return true;
    // An obsolete element's attributes are not looked at: the element itself is reported.
    return obsoleteElementReplacement(element) != nullptr ||
           hasAttribute(currentAttributes(), element, attribute) ||
           hasAttribute(obsoleteAttributes(), element, attribute);
}

// Null is the answer for an unknown name as well as for a current element, so it does not show
// that the element exists; isKnownElement does. The text returned is a string literal, which the
// caller must not free.
const char* obsoleteElementReplacement(const QByteArray& name) {
    // Static, so that the lambda below can use the table without capturing it.
    static const struct {
        const char* element;
        const char* replacement;
    } kObsolete[] = {
        {"acronym", "Use the \u201cabbr\u201d element instead."},
        {"applet", "Use the \u201cembed\u201d or \u201cobject\u201d element instead."},
        {"basefont", "Use CSS instead."},
        {"bgsound", "Use the \u201caudio\u201d element instead."},
        {"big", "Use CSS instead."},
        {"blink", "Use CSS instead."},
        {"center", "Use CSS instead."},
        {"dir", "Use the \u201cul\u201d element instead."},
        {"font", "Use CSS instead."},
        {"frame", "Use the \u201ciframe\u201d element and CSS instead, or use server-side "
                  "includes."},
        {"frameset", "Use the \u201ciframe\u201d element and CSS instead, or use server-side "
                     "includes."},
        {"isindex", "Use the \u201cform\u201d element instead."},
        {"keygen", "Use other technologies instead."},
        {"listing", "Use \u201cpre\u201d or \u201ccode\u201d instead."},
        {"marquee", "Use CSS instead."},
        {"menuitem", "Use script to handle \u201ccontextmenu\u201d events instead."},
        {"multicol", "Use CSS instead."},
        {"nextid", "Use GUIDs instead."},
        {"nobr", "Use CSS instead."},
        {"noembed", "Use the \u201cobject\u201d element instead."},
        {"noframes", "Use the \u201ciframe\u201d element and CSS instead, or use server-side "
                     "includes."},
        {"plaintext", "Use the \u201ctext/plain\u201d MIME type instead."},
        {"rb", "Use the \u201cruby\u201d element instead."},
        {"rtc", "Use the \u201cruby\u201d element instead."},
        {"spacer", "Use CSS instead."},
        {"strike", "Use \u201cdel\u201d or \u201cs\u201d instead."},
        {"tt", "Use CSS instead."},
        {"xmp", "Use \u201cpre\u201d or \u201ccode\u201d instead."},
    };
    // Asked for every element and attribute of a page: looked up by hash.
    static const QHash<QByteArray, const char*> kReplacements = [] {
        QHash<QByteArray, const char*> replacements;
        for (const auto& entry : kObsolete)
            replacements.insert(entry.element, entry.replacement);
        return replacements;
    }();
    return kReplacements.value(name, nullptr);
}

// Goes by the attribute table alone: "color" on "font" gives false although the element is
// obsolete, as "font" has no row there.
bool isObsoleteAttribute(const QByteArray& element, const QByteArray& attribute) {
    return hasAttribute(obsoleteAttributes(), element, attribute);
}

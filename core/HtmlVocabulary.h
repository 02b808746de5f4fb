#pragma once

// The names that markup highlighting knows, each list lower case and separated by blanks, as the
// editor's HTML lexer takes them. A tag or attribute missing from the first list is shown as an
// unknown one.

// HTML's element and attribute names, those of HTML 4 and of HTML 5 alike, and the attributes of
// the Flash object that the "  Add  " menu inserts.
const char* htmlElementAndAttributeNames();

// JavaScript's keywords and literal names.
const char* javaScriptKeywords();

// The keywords of markup declarations such as <!DOCTYPE html>, as upper or lower case.
const char* declarationKeywords();

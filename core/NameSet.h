#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

// A set of names given as one blank-separated list, looked up by hash: the markup check asks
// for every element and attribute of a page.
class NameSet {
public:
    explicit NameSet(const char* blankSeparated) {
        for (const QByteArray& name : QByteArray(blankSeparated).split(' '))
            if (!name.isEmpty())
                names_.insert(name);
    }
    bool contains(const QByteArray& name) const { return names_.contains(name); }

private:
    QSet<QByteArray> names_;
};

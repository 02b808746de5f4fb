// The side preview's scripts in the pages of its copies, one function per call. LivePageCall
// runs them as (this expression).apply(null, [name, [arguments...]]).
(function (call, args) {
    var calls = {
        // Answers "starting" until the page shows copy `copy`, "loading" until its document
        // has been read; then scrolls it to the offset (x, y), or its end should the copy have
        // grown shorter, and answers "read" until it has been drawn there (two animation frames
        // on), then the offset it was drawn at. The place is taken again if the page moved away from it (a late
        // layout, a script, the engine's own restoring). Runs in the program's own world.
        placed: function (copy, x, y) {
            if (location.href !== copy)
                return 'starting';
            if (document.readyState === 'loading')
                return 'loading';
            var page = document.scrollingElement || document.documentElement;
            var toX = Math.min(x, Math.max(0, page.scrollWidth - page.clientWidth));
            var toY = Math.min(y, Math.max(0, page.scrollHeight - page.clientHeight));
            if (window.pagequillDrawn === undefined || Math.abs(window.scrollX - toX) >= 1 ||
                Math.abs(window.scrollY - toY) >= 1) {
                window.scrollTo(x, y);
                window.pagequillDrawn = false;
            }
            if (window.pagequillDrawn === false) {
                window.pagequillDrawn = null;
                requestAnimationFrame(function () {
                    requestAnimationFrame(function () { window.pagequillDrawn = true; });
                });
            }
            return window.pagequillDrawn === true ? [window.scrollX, window.scrollY] : 'read';
        },

        // Replaces the element marked with offset `at` by the element that new markup makes,
        // parsed where the old one stood, and moves the later marks; the page keeps its scroll
        // offset, which the browser would otherwise move to keep the content in view. The
        // markup comes as Base64 of its bytes, read in the page's own encoding. Answers false,
        // and changes nothing, unless the element is found and the markup makes one element
        // with the same mark. Then answers whether the new element, written out without marks,
        // is `expected` (Base64 of its bytes too), and its next element sibling is marked
        // `nextMark` (-1 for none): what a fresh load holds there; an empty `expected` asks for
        // no such check. Runs in the page's world,
        // whose elements it changes.
        patch: function (mark, at, markup, from, shift, expected, nextMark) {
            var old = document.querySelector('[' + mark + '="' + at + '"]');
            if (!old || !old.parentNode)
                return false;
            function text(base64) {
                var bytes = Uint8Array.from(atob(base64), function (c) { return c.charCodeAt(0); });
                return new TextDecoder(document.characterSet).decode(bytes);
            }
            var range = document.createRange();
            range.selectNode(old);
            var fresh = range.createContextualFragment(text(markup));
            var element = fresh.firstChild;
            if (fresh.childNodes.length !== 1 || element.nodeType !== Node.ELEMENT_NODE ||
                element.getAttribute(mark) !== String(at))
                return false;
            if (shift !== 0) {
                var all = document.querySelectorAll('[' + mark + ']');
                for (var i = 0; i < all.length; ++i) {
                    var value = Number(all[i].getAttribute(mark));
                    if (value >= from)
                        all[i].setAttribute(mark, value + shift);
                }
            }
            var x = window.scrollX, y = window.scrollY;
            old.parentNode.replaceChild(fresh, old);
            window.scrollTo(x, y);
            if (expected === '')
                return true;
            var written = element.cloneNode(true);
            (function unmark(node) {
                if (node.removeAttribute)
                    node.removeAttribute(mark);
                if (node.content)
                    unmark(node.content);
                for (var child = node.firstChild; child; child = child.nextSibling)
                    unmark(child);
            })(written);
            var next = element.nextElementSibling;
            var nextAt = next && next.hasAttribute(mark) ? Number(next.getAttribute(mark)) : -1;
            return written.outerHTML === text(expected) && nextAt === nextMark;
        },

        // Brings the drawn element marked with `offset`, else the drawn one marked with the
        // nearest offset before it, into view a third from the top unless its top is already in
        // view; with `bottom`, its bottom edge two thirds down unless that edge is in view. A
        // negative offset goes to the top of the page.
        reveal: function (mark, offset, bottom) {
            if (offset < 0) {
                window.scrollTo(window.scrollX, 0);
                return;
            }
            function drawn(e) {
                return e && e.getClientRects().length > 0 &&
                    !/^(HTML|HEAD|BODY)$/.test(e.tagName);
            }
            var found = document.querySelector('[' + mark + '="' + offset + '"]');
            if (!drawn(found)) {
                found = null;
                var best = -1, all = document.querySelectorAll('[' + mark + ']');
                for (var i = 0; i < all.length; ++i) {
                    var at = Number(all[i].getAttribute(mark));
                    if (at <= offset && at > best && drawn(all[i])) {
                        best = at;
                        found = all[i];
                    }
                }
            }
            if (!found)
                return;
            var box = found.getBoundingClientRect(), height = window.innerHeight;
            if (bottom) {
                if (box.bottom <= 0 || box.bottom > height)
                    window.scrollTo(window.scrollX, window.scrollY + box.bottom - height * 2 / 3);
                return;
            }
            if (box.top >= 0 && box.top < height && (box.bottom <= height || box.height > height))
                return;
            window.scrollTo(window.scrollX, window.scrollY + box.top - height / 3);
        },

        // The source offset of the innermost marked element at a point of the view, or -1.
        sourceAt: function (mark, x, y) {
            var e = document.elementFromPoint(x, y);
            e = e && e.closest('[' + mark + ']');
            return e ? Number(e.getAttribute(mark)) : -1;
        },
    };
    return calls[call].apply(null, args);
})

.pragma library

// Every item below `item` (itself included) whose objectName is `name`, in tree order.
function findAllNamed(item, name) {
    var found = [];
    if (item.objectName === name)
        found.push(item);
    for (var i = 0; i < item.children.length; ++i)
        found = found.concat(findAllNamed(item.children[i], name));
    return found;
}

// The texts of the visible text items below `item`.
function visibleTexts(item) {
    if (!item.visible)
        return [];
    var texts = [];
    if (item.lineCount !== undefined && typeof item.text === "string")
        texts.push(item.text);
    for (var i = 0; i < item.children.length; ++i)
        texts = texts.concat(visibleTexts(item.children[i]));
    return texts;
}

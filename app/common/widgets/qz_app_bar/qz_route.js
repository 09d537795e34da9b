.pragma library

// Closes the route (the StackView page) that holds `item`: pops its nearest StackView. Attached
// properties cannot be read from a script library, so the StackView is found by its shape.
// Returns false when the item is not inside a StackView.
function closeCurrentRoute(item) {
    for (var p = item ? item.parent : null; p; p = p.parent) {
        if (typeof p.pop === "function" && typeof p.push === "function" && p.depth !== undefined) {
            if (p.depth > 1)
                p.pop()
            return true
        }
    }
    return false
}

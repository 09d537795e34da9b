.pragma library

// Closes the route (the StackView page) that holds `item`: pops it off its StackView. Returns
// false when the item is not inside a StackView page.
function closeCurrentRoute(item) {
    for (var p = item; p; p = p.parent) {
        var view = p.StackView ? p.StackView.view : null
        if (view) {
            view.pop()
            return true
        }
    }
    return false
}

#pragma once

// Connects the shell's services to each other once, at start-up: the router's fixed web pages
// read the remote settings, the push channel keeps tokens for the push client id, leaving a page
// stops the inline video, app links met in web-view windows reach the link handler, the upgrade
// check opens its dialogue, and 601/602 replies announce the topic's real subscription state. The
// pieces stay separately testable; only the running client joins them here.
namespace ServiceWiring {
void install();
// The login sheet (and the binding sheet) that features ask Navigation for; once.
void installLoginSheet();
// The comment features' favourites.
void installCommentHooks();
// The share sheet for the comment bar and the detail title bar; the complaint page.
void installShareHooks();
}

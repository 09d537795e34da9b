#pragma once

// Connects the shell's services to each other once, at start-up: the router's fixed web pages
// read the remote settings, the push channel keeps tokens for the push client id, leaving a page
// stops the inline video, and the upgrade check opens its dialogue. The pieces stay separately
// testable; only the running client joins them here.
namespace ServiceWiring {
void install();
// The routes topic creation opens (the form, the manager page of a new topic).
void installCreateSubjectRoutes();
}

#pragma once

// Asks the main tab page to show its "me" tab.
struct ToMeEvent {
};

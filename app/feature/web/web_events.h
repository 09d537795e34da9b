#pragma once

// A page of the embedded browser reported a selection; nothing listens yet.
struct SelectEvent {
};

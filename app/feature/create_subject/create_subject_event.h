#pragma once

#include <QtGlobal>

// Event of the common bus: a topic was created or its information modified (fired by the form
// after every successful submit). The created-topics list reloads; the topic-manager page reloads
// when it shows this topic.
struct CreateSubjectEvent {
    qint64 topicId = 0;
};

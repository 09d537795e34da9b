#include "feature/recommend/qz_recommend_page_state.h"

QZRecommendPageState::QZRecommendPageState(QObject *parent)
    : QObject(parent)
    , m_vm(new RecommendVM(this))
{
}

QZRecommendPageState::~QZRecommendPageState()
{
    m_vm->dispose();
}

void QZRecommendPageState::componentComplete()
{
    if (m_autoLoad) {
        m_vm->load();
    }
}

void QZRecommendPageState::clickCurrentTab()
{
    m_vm->load();
}

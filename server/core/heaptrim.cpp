/*
 * Merges requests into one delayed trim, which does nothing without glibc.
 */
#include "server/core/heaptrim.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

HeapTrim::HeapTrim(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kGatherMs);
    connect(&m_timer, &QTimer::timeout, this, &HeapTrim::trim);
}

void HeapTrim::request()
{
    // A running timer is not restarted, or steady requests would keep postponing the trim.
    if (!m_timer.isActive())
        m_timer.start();
}

void HeapTrim::trim()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

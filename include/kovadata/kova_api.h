#ifndef KOVADATA_KOVA_API_H
#define KOVADATA_KOVA_API_H

/* Marks the functions that the shared library exports. */
#if defined(KOVADATA_BUILDING_LIBRARY)
#define KOVA_API __attribute__((visibility("default")))
#else
#define KOVA_API
#endif

#endif

/*
 * A short client of the library: opens an analysis, picks the MS1 frame in the
 * middle of the run, and prints its strongest peaks with m/z, 1/K0 and the
 * collision cross section of a singly charged ion.
 *
 * Frame ids and scan counts come from the analysis database itself, which a
 * client reads with SQLite.
 */
#include <inttypes.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"

#define STRONGEST 10
#define USAGE "usage: %s <analysis folder> [heat map image]\n"

typedef struct Peak {
  uint32_t index;
  uint32_t scan;
  uint32_t intensity;
} Peak;

/* The strongest lines of a centroided spectrum, kept by its callback. */
typedef struct Lines {
  double mz[STRONGEST];
  float intensity[STRONGEST];
  uint32_t total;
  int count;
} Lines;

static void keepStrongestLines(int64_t id, uint32_t n, const double* mz, const float* intensity, void* userData) {
  Lines* lines = (Lines*)userData;
  uint32_t p;
  (void)id;
  lines->total = n;
  for (p = 0; p < n; ++p) {
    int i;
    if (lines->count == STRONGEST && lines->intensity[STRONGEST - 1] >= intensity[p]) continue;
    i = lines->count < STRONGEST ? lines->count++ : STRONGEST - 1;
    while (i > 0 && lines->intensity[i - 1] < intensity[p]) {
      lines->mz[i] = lines->mz[i - 1];
      lines->intensity[i] = lines->intensity[i - 1];
      --i;
    }
    lines->mz[i] = mz[p];
    lines->intensity[i] = intensity[p];
  }
}

static void fail(const char* what) {
  char text[512];
  kova_get_last_error_string(text, sizeof text);
  fprintf(stderr, "%s: %s\n", what, text);
  exit(1);
}

/* The retention times of the first and the last MS1 frame. */
static int timeRange(const char* folder, double* first, double* last) {
  char path[4096];
  sqlite3* db = NULL;
  sqlite3_stmt* stmt = NULL;
  int found = 0;
  snprintf(path, sizeof path, "%s/analysis.mox", folder);
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, NULL) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT MIN(Time), MAX(Time) FROM Frames WHERE MsMsType = 0", -1, &stmt, NULL) ==
          SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    *first = sqlite3_column_double(stmt, 0);
    *last = sqlite3_column_double(stmt, 1);
    found = 1;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return found;
}

/* The id and scan count of the MS1 frame in the middle of the run. */
static int middleMs1Frame(const char* folder, int64_t* frame, uint32_t* scans) {
  char path[4096];
  sqlite3* db = NULL;
  sqlite3_stmt* stmt = NULL;
  int found = 0;
  snprintf(path, sizeof path, "%s/analysis.mox", folder);
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, NULL) == SQLITE_OK &&
      sqlite3_prepare_v2(db,
                         "SELECT Id, NumScans FROM Frames WHERE MsMsType = 0 ORDER BY Time LIMIT 1 OFFSET "
                         "(SELECT COUNT(*) / 2 FROM Frames WHERE MsMsType = 0)",
                         -1, &stmt, NULL) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    *frame = sqlite3_column_int64(stmt, 0);
    *scans = (uint32_t)sqlite3_column_int64(stmt, 1);
    found = 1;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return found;
}

/* Keeps the STRONGEST most intense peaks, strongest first. */
static void keepStrongest(Peak* best, int* count, Peak peak) {
  int i;
  if (*count == STRONGEST && best[STRONGEST - 1].intensity >= peak.intensity) return;
  i = *count < STRONGEST ? (*count)++ : STRONGEST - 1;
  while (i > 0 && best[i - 1].intensity < peak.intensity) {
    best[i] = best[i - 1];
    --i;
  }
  best[i] = peak;
}

/* One chromatogram job, handed out once. */
typedef struct Chromatogram {
  KovaChromatogramJob job;
  int handedOut;
} Chromatogram;

static uint32_t nextJob(KovaChromatogramJob* job, void* userData) {
  Chromatogram* chromatogram = (Chromatogram*)userData;
  if (chromatogram->handedOut) return 2;
  *job = chromatogram->job;
  chromatogram->handedOut = 1;
  return 1;
}

static uint32_t printTrace(int64_t jobId, uint32_t n, const int64_t* frames, const uint64_t* intensities,
                           void* userData) {
  uint32_t p, strongest = 0;
  (void)userData;
  for (p = 1; p < n; ++p)
    if (intensities[p] > intensities[strongest]) strongest = p;
  printf("\nChromatogram %" PRId64 ": %u points", jobId, n);
  if (n > 0) printf(", the strongest %" PRIu64 " in frame %" PRId64, intensities[strongest], frames[strongest]);
  printf("\n");
  for (p = strongest > 3 ? strongest - 3 : 0; p < n && p <= strongest + 3; ++p)
    printf("  frame %6" PRId64 "  %10" PRIu64 "\n", frames[p], intensities[p]);
  return 1;
}

/* Writes the retention time x m/z heat map of the whole run as a PGM image:
   rows are retention times, columns m/z, on a square-root grey scale. */
static void writeHeatMap(const char* folder, const char* imagePath, double firstTime, double lastTime) {
  enum { RT_BINS = 300, MZ_BINS = 600, MOB_BINS = 200 };
  const double ranges[6] = {firstTime, lastTime, 0.6, 1.6, 100.0, 2500.0};
  const uint32_t sides[6] = {RT_BINS, MOB_BINS, RT_BINS, MZ_BINS, MOB_BINS, MZ_BINS};
  static float image[RT_BINS * MZ_BINS];
  float highest = 0;
  uint32_t count, x, y;
  FILE* out;
  uint64_t vis = kova_vis_open(folder, 0);
  char text[512];

  if (vis == 0 || kova_vis_calculate_async(vis, ranges, sides) == 0 || !kova_vis_wait_complete(vis) ||
      (count = kova_vis_get_image_rt_mz(vis, KOVA_VIS_SQRT, image, RT_BINS * MZ_BINS)) != RT_BINS * MZ_BINS) {
    kova_vis_get_last_error_string(text, sizeof text);
    fprintf(stderr, "heat map: %s\n", text);
    exit(1);
  }
  kova_vis_close(vis);
  for (x = 0; x < count; ++x)
    if (image[x] > highest) highest = image[x];
  out = fopen(imagePath, "wb");
  if (out == NULL) {
    perror(imagePath);
    exit(1);
  }
  fprintf(out, "P5\n%d %d\n255\n", MZ_BINS, RT_BINS);
  /* Element (x, y) of an image lies at x * height + y. */
  for (y = 0; y < RT_BINS; ++y)
    for (x = 0; x < MZ_BINS; ++x) {
      const float value = image[x * RT_BINS + y];
      fputc(highest > 0 ? 255 - (int)(255.0f * value / highest) : 255, out);
    }
  fclose(out);
  printf("\nHeat map of retention time x m/z written to %s\n", imagePath);
}

int main(int argc, char** argv) {
  int64_t frame = 0;
  uint32_t scans = 0;
  uint64_t handle;
  uint32_t size, scan, *words, *cursor;
  Peak best[STRONGEST];
  Lines lines;
  int count = 0, i;

  double firstTime = 0, lastTime = 0;
  const char* imagePath = argc > 2 ? argv[2] : "heatmap_rt_mz.pgm";

  if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
    printf(USAGE, argv[0]);
    return 0;
  }
  if (argc != 2 && argc != 3) {
    fprintf(stderr, USAGE, argv[0]);
    return 2;
  }
  /* The library checks the folder first: its text says what is wrong with it. */
  handle = kova_open(argv[1], 0);
  if (handle == 0) fail(argv[1]);
  if (!middleMs1Frame(argv[1], &frame, &scans)) {
    fprintf(stderr, "%s: no MS1 frame\n", argv[1]);
    kova_close(handle);
    return 1;
  }

  /* A first call learns the size, a second fills the buffer. */
  size = kova_read_scans_v2(handle, frame, 0, scans, NULL, 0);
  if (size == 0) fail("kova_read_scans_v2");
  words = malloc(size);
  if (words == NULL || kova_read_scans_v2(handle, frame, 0, scans, words, size) != size) fail("kova_read_scans_v2");

  cursor = words + scans;
  for (scan = 0; scan < scans; ++scan) {
    uint32_t n = words[scan], p;
    for (p = 0; p < n; ++p) {
      Peak peak;
      peak.index = cursor[p];
      peak.scan = scan;
      peak.intensity = cursor[n + p];
      keepStrongest(best, &count, peak);
    }
    cursor += 2 * n;
  }
  free(words);

  printf("Frame %" PRId64 ": %u scans, %u bytes of scan data\n", frame, scans, size);
  printf("%10s %6s %10s %12s %8s %9s\n", "index", "scan", "intensity", "m/z", "1/K0", "CCS (z=1)");
  for (i = 0; i < count; ++i) {
    double index = best[i].index, scanNumber = best[i].scan, mz, ook0;
    if (!kova_index_to_mz(handle, frame, &index, &mz, 1)) fail("kova_index_to_mz");
    if (!kova_scannum_to_oneoverk0(handle, frame, &scanNumber, &ook0, 1)) fail("kova_scannum_to_oneoverk0");
    printf("%10u %6u %10u %12.5f %8.4f %9.2f\n", best[i].index, best[i].scan, best[i].intensity, mz, ook0,
           kova_oneoverk0_to_ccs_for_mz(ook0, 1, mz));
  }

  memset(&lines, 0, sizeof lines);
  if (!kova_extract_centroided_spectrum_for_frame_v2(handle, frame, 0, scans, keepStrongestLines, &lines))
    fail("kova_extract_centroided_spectrum_for_frame_v2");
  printf("\nCentroided spectrum of frame %" PRId64 ": %u lines, the strongest:\n", frame, lines.total);
  printf("%12s %12s\n", "m/z", "intensity");
  for (i = 0; i < lines.count; ++i) printf("%12.5f %12.0f\n", lines.mz[i], lines.intensity[i]);

  /* The strongest line's ion over the whole run: m/z within 20 ppm, at any mobility. */
  if (lines.count > 0 && timeRange(argv[1], &firstTime, &lastTime)) {
    Chromatogram chromatogram;
    memset(&chromatogram, 0, sizeof chromatogram);
    chromatogram.job.id = 1;
    chromatogram.job.time_begin = firstTime;
    chromatogram.job.time_end = lastTime + 1;
    chromatogram.job.mz_min = lines.mz[0] * (1 - 20e-6);
    chromatogram.job.mz_max = lines.mz[0] * (1 + 20e-6);
    chromatogram.job.oneoverk0_min = 0.6;
    chromatogram.job.oneoverk0_max = 1.6;
    if (!kova_extract_chromatograms(handle, nextJob, printTrace, &chromatogram)) fail("kova_extract_chromatograms");
  }
  kova_close(handle);

  writeHeatMap(argv[1], imagePath, firstTime, lastTime);
  return 0;
}

# Prints the strongest peak of the middle MS1 frame of an analysis, through ctypes.
import ctypes, sqlite3, sys
from ctypes import POINTER, c_char_p, c_double, c_int64, c_uint32, c_uint64, c_void_p

if len(sys.argv) != 3:
    print(f"usage: python3 {sys.argv[0]} <path of libkovadata.so> <analysis folder>", file=sys.stderr)
    sys.exit(2)  # a wrong command line, as in the C example
lib, folder = ctypes.CDLL(sys.argv[1]), sys.argv[2]
lib.kova_open.argtypes, lib.kova_open.restype = [c_char_p, c_uint32], c_uint64
lib.kova_read_scans_v2.argtypes = [c_uint64, c_int64, c_uint32, c_uint32, c_void_p, c_uint32]
lib.kova_index_to_mz.argtypes = [c_uint64, c_int64, POINTER(c_double), POINTER(c_double), c_uint32]
lib.kova_close.argtypes = [c_uint64]  # without it a handle would pass as a 32-bit int


def check(result):  # 0 is failure, with a text for this thread
    if result == 0:
        text = ctypes.create_string_buffer(512)
        lib.kova_get_last_error_string(text, len(text))
        sys.exit(f"{folder}: {text.value.decode()}")
    return result


handle = check(lib.kova_open(folder.encode(), 0))  # the library checks the folder first
frame, scans = sqlite3.connect(f"file:{folder}/analysis.mox?mode=ro", uri=True).execute(
    "SELECT Id, NumScans FROM Frames WHERE MsMsType = 0 ORDER BY Time LIMIT 1 OFFSET "
    "(SELECT COUNT(*) / 2 FROM Frames WHERE MsMsType = 0)").fetchone()
size = check(lib.kova_read_scans_v2(handle, frame, 0, scans, None, 0))  # a first call learns the size
words = (c_uint32 * (size // 4))()
lib.kova_read_scans_v2(handle, frame, 0, scans, words, size)
peaks, at = [], scans  # a peak count per scan, then per scan its indices and its intensities
for scan, n in enumerate(words[:scans]):
    peaks += [(words[at + n + p], words[at + p], scan) for p in range(n)]
    at += 2 * n
intensity, index, scan = max(peaks, key=lambda peak: peak[0])
mz = c_double()
check(lib.kova_index_to_mz(handle, frame, c_double(index), mz, 1))
lib.kova_close(handle)
print(f"Frame {frame}: {scans} scans, {size} bytes of scan data")
print(f"strongest peak: index {index}, scan {scan}, intensity {intensity}, m/z {mz.value:.5f}")

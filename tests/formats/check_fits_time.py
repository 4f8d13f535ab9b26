"""Checks the time cards of FITS files against DATE-OBS with astropy Time, for the FITS writer's tests.

Usage: check_fits_time.py FILE...
Prints one line per file: "FILE OK" when, to the microsecond, DATE-BEG is DATE-OBS, DATE-AVG is DATE-OBS
plus half of XPOSURE, MJD-OBS and MJD-AVG are DATE-OBS and DATE-AVG, XPOSURE is EXPTIME, and DATE-END is
DATE-OBS plus EXPTIME rounded to the millisecond; no date ends in "Z". Else "FILE BAD" and what differs.
Cards that need an exposure are checked only when EXPTIME is there, and must be absent when it is not.
"""
import sys
import warnings

from astropy import units
from astropy.io import fits
from astropy.time import Time

MICROSECOND = 1e-6 * units.s
# No leap second has been added since 2017: an old leap-second table still holds every one there is.
warnings.filterwarnings("ignore", message=".*leap-second file is expired")

for path in sys.argv[1:]:
    header = fits.getheader(path)
    said = []
    scale = header["TIMESYS"].lower()

    def at(key):
        return Time(header[key], format="isot", scale=scale)

    def near(a, b, what, tolerance=MICROSECOND):
        if abs((a - b).to(units.s)) > tolerance:
            said.append("%s: %s, not %s" % (what, a.isot if hasattr(a, "isot") else a, b.isot if hasattr(b, "isot") else b))

    for key in ("DATE-OBS", "DATE-BEG", "DATE-AVG", "DATE-END"):
        if key in header and str(header[key]).endswith("Z"):
            said.append(key + " ends in Z")
    start = at("DATE-OBS")
    near(at("DATE-BEG"), start, "DATE-BEG")
    near(Time(header["MJD-OBS"], format="mjd", scale=scale), start, "MJD-OBS")
    if "EXPTIME" in header:
        exposure = header["EXPTIME"] * units.s
        if header["XPOSURE"] != header["EXPTIME"]:
            said.append("XPOSURE %r, EXPTIME %r" % (header["XPOSURE"], header["EXPTIME"]))
        middle = at("DATE-AVG")
        near(middle, start + exposure / 2, "DATE-AVG")
        near(Time(header["MJD-AVG"], format="mjd", scale=scale), middle, "MJD-AVG")
        near(at("DATE-END"), start + exposure, "DATE-END", 0.5e-3 * units.s + MICROSECOND)
    else:
        for key in ("XPOSURE", "DATE-AVG", "MJD-AVG", "DATE-END"):
            if key in header:
                said.append(key + " without an exposure")
    print("%s %s%s" % (path, "OK" if not said else "BAD", "".join(" | " + s for s in said)))

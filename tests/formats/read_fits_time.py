"""Prints how astropy reads the time cards of a FITS file, for the FITS writer's tests.

Usage: read_fits_time.py FILE
"START=" and "END=" are DATE-OBS and DATE-END as astropy Time values in the scale TIMESYS names,
"EXPOSURE=" is EXPTIME with its unit, and "CCD=" is what astropy.nddata.CCDData.read makes of the file:
its unit, its shape and its samples.
"""
import sys
import warnings

from astropy import units
from astropy.nddata import CCDData
from astropy.time import Time
from astropy.io import fits

header = fits.getheader(sys.argv[1])
scale = header["TIMESYS"].lower()
start = Time(header["DATE-OBS"], format="isot", scale=scale, precision=3)
end = Time(header["DATE-END"], format="isot", scale=scale, precision=3)
print("START=%s %s" % (start.isot, start.scale))
print("END=%s %s" % (end.isot, end.scale))
print("EXPOSURE=%.3f s" % (header["EXPTIME"] * units.s).to_value(units.s))
# The WCS reader notes that it derived the MJDs it lacks (MJD-OBS, MJD-BEG, MJD-END) from the dates:
# that is the dates understood.
warnings.filterwarnings("ignore", message=".*'datfix' made the change 'Set MJD-[A-Z]+ to .* from DATE-")
ccd = CCDData.read(sys.argv[1])
print("CCD=%s %dx%d [%s]" % (ccd.unit, ccd.shape[0], ccd.shape[1], " ".join(str(int(v)) for v in ccd.data.ravel())))

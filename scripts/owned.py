"""What a generator owns: the files it made, listed in a manifest beside them.

A generator writes into a scratch folder first. Only when it has run to the end are its files put in
place: files it made last time and no longer makes are removed, the new ones copied over (an
unchanged file is left as it is), and the manifest `.made-by-<script>` written. A file the manifest
does not list is someone's own (a hand-made level, hero or screen): it is never removed, and a
generator that would write over one stops before touching anything.

    with owned.Output(dest, "make-levels") as folder:
        ...write files under folder...

`python3 scripts/owned.py compare MADE DEST SCRIPT LABEL` compares a fresh run (in MADE) with what is
committed (in DEST), looking only at the generator's own files; scripts/check-levels and
scripts/check-art use it.
"""
import filecmp
import os
import shutil
import sys
import tempfile


def manifest_name(script):
    return ".made-by-" + script


def read_manifest(folder, script):
    path = os.path.join(folder, manifest_name(script))
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def files_under(folder):
    out = []
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for n in sorted(names):
            address = os.path.relpath(os.path.join(top, n), folder).replace(os.sep, "/")
            if not os.path.basename(address).startswith(".made-by-"):
                out.append(address)
    return sorted(out)


def write_manifest(folder, script, files):
    with open(os.path.join(folder, manifest_name(script)), "w", encoding="utf-8") as f:
        f.write("# Files made by scripts/%s.py, one a line (see scripts/owned.py). Others here are hand-made:\n"
                "# the script never removes or overwrites them.\n" % script)
        for a in files:
            f.write(a + "\n")


class Output:
    def __init__(self, dest, script):
        self.dest = dest
        self.script = script
        self.stage = None

    def __enter__(self):
        self.stage = tempfile.mkdtemp(prefix=self.script + "-")
        return self.stage

    def __exit__(self, kind, value, tb):
        try:
            if kind is None:
                self.finish()
        finally:
            shutil.rmtree(self.stage, ignore_errors=True)
        return False

    def finish(self):
        made = files_under(self.stage)
        old = set(read_manifest(self.dest, self.script) or [])
        # A file in the way that this script did not make is someone's work: stop before any change.
        # One that is already just what the script makes is taken on (a first run over old output).
        clash = [a for a in made if a not in old and os.path.exists(os.path.join(self.dest, a))
                 and not same(os.path.join(self.stage, a), os.path.join(self.dest, a))]
        if clash:
            for a in clash:
                print("%s: %s was not made by this script (hand-made?); it is left alone: rename it, or delete it "
                      "to have it made" % (self.script, os.path.join(self.dest, a)), file=sys.stderr)
            sys.exit("%s: nothing written" % self.script)
        for a in sorted(old - set(made)):
            path = os.path.join(self.dest, a)
            if os.path.isfile(path):
                os.remove(path)
                prune(os.path.dirname(path), self.dest)
        for a in made:
            src, dst = os.path.join(self.stage, a), os.path.join(self.dest, a)
            if os.path.exists(dst) and same(src, dst):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)
        os.makedirs(self.dest, exist_ok=True)
        write_manifest(self.dest, self.script, made)


def same(a, b):
    return os.path.isfile(b) and filecmp.cmp(a, b, shallow=False)


def prune(folder, stop):
    """Removes folders left empty by a stale file, up to (not including) `stop`."""
    stop = os.path.abspath(stop)
    folder = os.path.abspath(folder)
    while folder.startswith(stop + os.sep) and os.path.isdir(folder) and not os.listdir(folder):
        os.rmdir(folder)
        folder = os.path.dirname(folder)


def compare(made, dest, script, label):
    """Prints each difference between a fresh run and the committed files; the count of them."""
    fresh = read_manifest(made, script) or []
    committed = read_manifest(dest, script)
    faults = 0
    for a in fresh:
        path = os.path.join(dest, a)
        if not os.path.exists(path):
            print("%s: %s is made by scripts/%s.py but not committed" % (label, path, script))
            faults += 1
        elif not same(os.path.join(made, a), path):
            print("%s: %s differs from what scripts/%s.py makes (edit the script, or rename the file to make it "
                  "your own)" % (label, path, script))
            faults += 1
    if committed is None:
        print("%s: %s is missing: run scripts/%s.py" % (label, os.path.join(dest, manifest_name(script)), script))
        faults += 1
    else:
        for a in sorted(set(committed) - set(fresh)):
            print("%s: %s is listed as made by scripts/%s.py, which no longer makes it: run the script "
                  "(it removes the file)" % (label, os.path.join(dest, a), script))
            faults += 1
        if not faults and committed != fresh:
            print("%s: %s is out of date: run scripts/%s.py" % (label, os.path.join(dest, manifest_name(script)), script))
            faults += 1
    return faults


if __name__ == "__main__":
    if len(sys.argv) != 6 or sys.argv[1] != "compare":
        sys.exit("usage: owned.py compare MADE DEST SCRIPT LABEL")
    sys.exit(1 if compare(*sys.argv[2:]) else 0)

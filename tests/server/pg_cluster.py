#!/usr/bin/env python3
"""A PostgreSQL cluster of the tests' own, made in a temporary folder and gone afterwards.

    pg_cluster.py [--timeout S] -- COMMAND [ARG...]

starts a cluster, runs COMMAND with YR_PG_TEST_URL and YR_SERVER_TEST_DB set to a fresh
database's URL, stops the cluster, removes the folder and exits with COMMAND's status. Tests
in Python use it as a context manager:

    with TempCluster() as cluster:
        cluster.url

Nothing needs to run beforehand: initdb and pg_ctl come from Debian's postgresql-15
(/usr/lib/postgresql/15/bin) or from PATH. PostgreSQL refuses to run as root, so as root the
cluster belongs to and runs as nobody. It listens on 127.0.0.1 only, on a free port, and on a
socket inside its folder; it keeps fsync on so the tests exercise what a real site has, and
trusts every local connection, which is only ever right for a throwaway cluster like this one.
"""
import argparse
import atexit
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

BIN_DIRS = ["/usr/lib/postgresql/15/bin"]
DATABASE = "yr_test"
USER = "postgres"
# Every wait is bounded: a cluster that does not come up in this long is reported, not awaited.
START_SECONDS = 60
STEP_SECONDS = 60


def find_tool(name):
    for d in BIN_DIRS:
        path = os.path.join(d, name)
        if os.access(path, os.X_OK):
            return path
    found = shutil.which(name)
    if found:
        return found
    raise RuntimeError(f"{name} was not found in {', '.join(BIN_DIRS)} or on PATH "
                       "(bash tools/install-deps.sh server installs postgresql-15)")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class TempCluster:
    def __init__(self, database=DATABASE):
        self.database = database
        self.root = None
        self.port = None
        self.url = None
        self._started = False
        self._as_user = []
        self._uid = None
        self._gid = None

    # The command prefix that runs a server tool as the cluster's owner.
    def _owner(self, args):
        return self._as_user + args

    def _run(self, args, what):
        done = subprocess.run(self._owner(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=STEP_SECONDS, cwd=self.root)
        if done.returncode != 0:
            raise RuntimeError(f"{what} failed ({done.returncode}):\n{done.stdout}{self._log_tail()}")
        return done.stdout

    def _log_tail(self):
        log = os.path.join(self.root, "postgres.log") if self.root else None
        if not log or not os.path.exists(log):
            return ""
        with open(log, errors="replace") as f:
            return "\n--- postgres.log (tail) ---\n" + "".join(f.readlines()[-30:])

    def start(self):
        initdb, pg_ctl, psql = find_tool("initdb"), find_tool("pg_ctl"), find_tool("psql")
        self.root = tempfile.mkdtemp(prefix="yr-pg-")
        atexit.register(self.stop)
        if os.geteuid() == 0:
            import pwd
            import grp
            self._uid = pwd.getpwnam("nobody").pw_uid
            self._gid = grp.getgrnam("nogroup").gr_gid
            os.chown(self.root, self._uid, self._gid)
            self._as_user = ["setpriv", f"--reuid={self._uid}", f"--regid={self._gid}", "--clear-groups", "--"]
        data = os.path.join(self.root, "data")
        sock = os.path.join(self.root, "sock")
        self._run(["mkdir", "-m", "700", sock], "making the socket folder")
        self._run([initdb, "-D", data, "-U", USER, "-A", "trust", "-E", "UTF8", "--locale=C"], "initdb")
        # A port found free may be taken before the server binds it; another is tried then.
        self._pg_ctl, self._data = pg_ctl, data
        for attempt in range(5):
            self.port = free_port()
            with open(os.path.join(data, "postgresql.auto.conf"), "a") as conf:
                conf.write(f"listen_addresses = '127.0.0.1'\nport = {self.port}\n"
                           f"unix_socket_directories = '{sock}'\nfsync = on\nsynchronous_commit = on\n"
                           "max_connections = 200\n")
            # Marked first, so that a start that fails half-way is still stopped.
            self._started = True
            try:
                self._run([pg_ctl, "-D", data, "-l", os.path.join(self.root, "postgres.log"), "-w", "-t",
                           str(START_SECONDS), "start"], "pg_ctl start")
                break
            except RuntimeError:
                if attempt == 4:
                    raise
        subprocess.run([psql, "-h", "127.0.0.1", "-p", str(self.port), "-U", USER, "-d", "postgres", "-v",
                        "ON_ERROR_STOP=1", "-q", "-c", f"CREATE DATABASE {self.database}"],
                       check=True, timeout=STEP_SECONDS, stdout=subprocess.DEVNULL)
        self.url = f"postgresql://{USER}@127.0.0.1:{self.port}/{self.database}"
        return self

    def stop(self):
        if self._started:
            self._started = False
            subprocess.run(self._owner([self._pg_ctl, "-D", self._data, "-m", "immediate", "-w", "-t",
                                        str(STEP_SECONDS), "stop"]),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=STEP_SECONDS + 10,
                           cwd=self.root)
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, *exc):
        self.stop()
        return False


def _exit_on_signal(signum, _frame):
    # SIGTERM (ctest's timeout, a CI runner cancelling) unwinds through the finally blocks.
    raise SystemExit(128 + signum)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--timeout", type=float, default=1200, help="seconds COMMAND may run (default 1200)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command to run")
    signal.signal(signal.SIGTERM, _exit_on_signal)
    signal.signal(signal.SIGINT, _exit_on_signal)
    with TempCluster() as cluster:
        env = dict(os.environ, YR_PG_TEST_URL=cluster.url, YR_SERVER_TEST_DB=cluster.url)
        print(f"pg_cluster: {cluster.url} in {cluster.root}", flush=True)
        child = subprocess.Popen(command, env=env)
        try:
            return child.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            print(f"pg_cluster: {command[0]} ran over {args.timeout:g} s; stopped", file=sys.stderr)
            return 124
        finally:
            if child.poll() is None:
                child.kill()
                child.wait(timeout=30)


if __name__ == "__main__":
    sys.exit(main())

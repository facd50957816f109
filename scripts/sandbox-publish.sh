#!/bin/sh
# Runs one complete `ql发布连续自举包 --publish` in a throwaway sandbox: a
# miniature 锦码 repository with its own local origin, and a GitHub whose
# releases live in a folder. The tool's own output is shown as it runs; the
# sandbox and the tool's workspace are kept for a look afterwards. Nothing is
# left running: an emulated GitHub is stopped at the end, however the run
# ends, and its state and request log stay in the sandbox.
#
#   scripts/sandbox-publish.sh                  builds first (scripts/setup.sh)
#   QL_TOOL=/path/to/ql发布连续自举包 scripts/sandbox-publish.sh   runs that tool as it is
#   SANDBOX_GH=emulator scripts/sandbox-publish.sh
#
# Settings for this script (the tool itself sees none of them) rehearse what
# can go wrong:
#   SANDBOX_BUILD_SECONDS=15   the build step takes 15 seconds longer, long
#                              enough to see the tool's elapsed-time line
#   SANDBOX_FAIL_UPLOADS=1     the upload to continuous-bootstrap fails; the
#                              tool restores the old asset
#   SANDBOX_FAIL_UPLOADS=2     the restore fails too: the release is left
#                              without its asset, to restore by hand
# The sandbox keeps the tool's environment in sandbox.env; the script ends
# with the line that runs the tool there again.
set -eu

top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
if [ -z "${QL_TOOL:-}" ]; then
  "$top/scripts/setup.sh"
fi
tool=${QL_TOOL:-$top/build/ql发布连续自举包}
if [ ! -x "$tool" ]; then
  echo "找不到已构建的发布工具：$tool" >&2
  echo "请先构建：cmake -S . -B build -G Ninja && cmake --build build" >&2
  exit 1
fi

# Which GitHub serves the releases:
#   emulator   Debian's gh talking to a local emulated GitHub on 127.0.0.1
#              (the default when gh and openssl are installed)
#   stand-in   bin/gh is tests/e2e/fake_gh.py, releases are folders
if [ -z "${SANDBOX_GH:-}" ]; then
  if command -v gh >/dev/null 2>&1 && command -v openssl >/dev/null 2>&1; then
    SANDBOX_GH=emulator
  else
    SANDBOX_GH=stand-in
  fi
fi

# Prints the sandbox's shell assignments (SANDBOX_ROOT, SANDBOX_WORK,
# SANDBOX_PATH, SANDBOX_ENV, ... and any `export` the GitHub side needs).
make_sandbox() {
  case "$SANDBOX_GH" in
    stand-in|emulator) ;;
    *)
      echo "unknown SANDBOX_GH: $SANDBOX_GH (stand-in or emulator)" >&2
      return 1
      ;;
  esac
  case "${SANDBOX_BUILD_SECONDS:-0}" in
    ''|*[!0-9]*)
      echo "SANDBOX_BUILD_SECONDS must be a number of seconds: $SANDBOX_BUILD_SECONDS" >&2
      return 1
      ;;
  esac
  case "${SANDBOX_FAIL_UPLOADS:-0}" in
    0|1|2) ;;
    *)
      echo "SANDBOX_FAIL_UPLOADS must be 0, 1 or 2: $SANDBOX_FAIL_UPLOADS" >&2
      return 1
      ;;
  esac
  python3 "$top/tests/e2e/sandbox.py" create --gh "$SANDBOX_GH" \
    --build-seconds "${SANDBOX_BUILD_SECONDS:-0}" --fail-uploads "${SANDBOX_FAIL_UPLOADS:-0}"
}

# quoted WORD: WORD as one word of a shell command line.
quoted() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

assignments=$(make_sandbox)
eval "$assignments"

# The emulated GitHub runs as a process of its own; it goes when this script
# does, whichever way that happens.
emulator_root=$SANDBOX_ROOT/github
stop_emulator() {
  if [ "$SANDBOX_GH" = emulator ]; then
    (cd "$top/tests/e2e" && python3 -m github_emulator stop "$emulator_root") || true
  fi
}
trap stop_emulator EXIT
# A signal ends the tool (or, while it replaces the asset, makes it stop and
# restore); this script then still reports and stops the emulator. A trap
# that runs a command, unlike an ignored signal, is not passed on to children.
trap 'interrupted=1' INT TERM HUP
interrupted=0

echo "沙盒已建好：$SANDBOX_ROOT"
if [ "$SANDBOX_GH" = emulator ]; then
  echo "GitHub：Debian 的 gh（$(gh --version | head -n 1)），连接本机模拟的 GitHub：https://$GH_HOST"
else
  echo "GitHub：替身 gh（tests/e2e/fake_gh.py），发布资产保存在文件夹中"
fi
if [ "${SANDBOX_BUILD_SECONDS:-0}" != 0 ]; then
  echo "构建步骤多用 $SANDBOX_BUILD_SECONDS 秒"
fi
case "${SANDBOX_FAIL_UPLOADS:-0}" in
  1) echo "continuous-bootstrap 的上传将失败一次：工具应自动恢复旧资产" ;;
  2) echo "continuous-bootstrap 的上传及恢复都将失败：旧资产需手动恢复" ;;
esac
echo "在 $SANDBOX_WORK 中运行：$tool --publish"
echo

# Both streams go straight to the terminal, so they interleave as the tool
# wrote them. The sandbox's mktemp notes the workspace the tool makes.
cd "$SANDBOX_WORK"
status=0
(. "$SANDBOX_ENV" && exec "$tool" --publish) || status=$?
workspace=
if [ -f "$SANDBOX_MKTEMP_LOG" ]; then
  workspace=$(tail -n 1 "$SANDBOX_MKTEMP_LOG")
fi

echo
if [ "$interrupted" = 1 ]; then
  echo "运行中收到了终止信号（SIGINT、SIGTERM 或 SIGHUP）。"
fi
echo "发布工具退出状态：$status"
echo "沙盒：        $SANDBOX_ROOT"
echo "  工作副本：  $SANDBOX_WORK"
echo "  远端仓库：  $SANDBOX_ROOT/origin.git"
echo "  工具环境：  $SANDBOX_ENV（PATH 与 gh 的设置；. 读入后 gh 即沙盒的 gh）"
if [ "$SANDBOX_GH" = stand-in ]; then
  echo "  发布资产：  $SANDBOX_RELEASES"
  echo "  gh 调用：   $SANDBOX_ROOT/gh-calls.log"
else
  stop_emulator
  trap - EXIT
  echo "  模拟 GitHub：$emulator_root（已停止；发布状态在 state/，请求日志在 state/requests.jsonl，gh 调用在 gh-calls.jsonl）"
  echo "  再次启动：  cd '$top/tests/e2e' && python3 -m github_emulator serve --state '$emulator_root/state' --tls '$emulator_root/tls' --port ${GH_HOST##*:}"
  echo "              （前台运行，Ctrl-C 停止；沙盒的 gh 设置不变即可再用）"
fi
if [ "$SANDBOX_GH" = emulator ]; then
  echo "再次运行（先在另一终端启动模拟 GitHub）："
else
  echo "再次运行："
fi
echo "  cd $(quoted "$SANDBOX_WORK") && . $(quoted "$SANDBOX_ENV") && $(quoted "$tool") --publish"
if [ -n "$workspace" ]; then
  echo "工作区：      $workspace"
  echo "删除两者：    rm -rf '$SANDBOX_ROOT' '$workspace'"
else
  echo "本次运行没有创建工作区。"
  echo "删除沙盒：    rm -rf '$SANDBOX_ROOT'"
fi
exit "$status"

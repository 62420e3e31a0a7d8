// The page around the program (kvt.js, kvt.wasm): it draws the frames the
// program sends into the canvas, queues the keyboard's keys for it, keeps the
// data file in the browser's storage (IndexedDB, mounted at /data), and runs
// the buttons. With ?keys=SCRIPT in the address the program plays that key
// script first; window.kvtTest then shows what a test needs to see. With
// ?explore=K the program starts with the explore screen of material K; with
// ?scale=N the picture is N times 640x480 in whole pixels instead of filling
// the page.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("screen");
  const frame = document.getElementById("frame");
  const toolbar = document.getElementById("toolbar");
  const statusLine = document.getElementById("status");
  const context = canvas.getContext("2d", { alpha: false });
  // The program's picture (640x400 text, 640x480 graphics) at its own size;
  // the visible canvas shows it scaled (see present).
  const source = document.createElement("canvas");
  source.width = 640;
  source.height = 400;
  const sourceContext = source.getContext("2d", { alpha: false });
  const middle = document.createElement("canvas");
  const middleContext = middle.getContext("2d", { alpha: false });
  // ?scale=N: N times 640x480 in whole pixels, as the page showed it before.
  const wholeScale = /^[1-8]$/.test(params.get("scale") || "") ? Number(params.get("scale")) : 0;

  const ACTION_STROKE = 1;
  const ACTION_FULLSCREEN = 3;

  let module = null;   // the program, from preRun on
  const keys = [];     // {packed, time}: the program's line of keys
  let wake = null;     // ends the program's wait for a key
  let keyTime = null;  // when the key the program handles now was pressed

  // What tests read: snapshots of the canvas by name, timings, the end.
  const test = {
    snapshots: {},
    scriptDone: false,
    readyMs: null,       // from navigation to the program's first wait (the title screen)
    keyToFrameMs: [],    // from a keydown to its frame in the canvas
    ended: null,
    // The program's files, as tests change them behind its back.
    files() { return module.FS; },
    // The program waits for a key and none is in line.
    idle() { return wake !== null && keys.length === 0; },
    // When snapshot `name` was taken (ms since navigation): the time between
    // two snapshots of a script is what the program did for the keys between.
    snapshotTimeMs(name) { return this.snapshots[name] ? this.snapshots[name].timeMs : null; },
    snapshotBase64(name) {
      const s = this.snapshots[name];
      if (!s) return null;
      let text = "";
      for (let i = 0; i < s.rgba.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, s.rgba.subarray(i, i + 0x8000));
      }
      return { width: s.width, height: s.height, rgba: btoa(text) };
    },
  };
  window.kvtTest = test;

  function setStatus(text) { statusLine.textContent = text; }
  let loading = true;  // the status line says so until the program waits for its first key

  // "Průzkum" starts the explore screen of the chosen material; while it runs
  // the same button leads back to the program.
  const exploreButton = document.getElementById("explore");
  const exploreMaterialInput = document.getElementById("explore-material");
  let exploring = false;
  function showExploring(on) {
    exploring = on;
    exploreButton.textContent = on ? "Zpět do programu" : "Průzkum";
    exploreMaterialInput.disabled = on;
  }

  function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function timeStamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  function saveScreenshot(name) {
    source.toBlob((blob) => { if (blob) download(blob, name); }, "image/png");
  }

  // Where the browser gives the page no storage (some private windows), or
  // its storage does not answer, the program works on its files in memory;
  // the page says so once at the start.
  let storageWorks = true;
  // How long the storage may take to answer before it counts as absent, and
  // how long a save waits for another tab's.
  const STORAGE_WAIT_MS = 4000;
  const LOCK_WAIT_MS = 10000;

  // The storage's syncfs (true: into memory), as 0 or 1; an answer that does
  // not come in time is a failure.
  function syncWithin(populate) {
    return new Promise((resolve) => {
      let answered = false;
      const timer = setTimeout(() => {
        answered = true;
        resolve(1);
      }, STORAGE_WAIT_MS);
      module.FS.syncfs(populate, (error) => {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        resolve(error ? 1 : 0);
      });
    });
  }

  async function persist() {
    if (!storageWorks) return 0;
    const failed = await syncWithin(false);
    if (failed) {
      console.error("kvt: the browser's storage refused the data file or did not answer");
      setStatus("Data se nepodařilo uložit do prohlížeče!");
    }
    return failed;
  }

  // Two tabs of the page take turns with their saves: a save holds the
  // page's lock, and first reads the storage into memory, so that a tab whose
  // copy is stale sees the other tab's save before it writes. 0: locked;
  // 1: the storage did not answer; 2: another tab held the lock too long.
  let releaseLock = null;
  function lock() {
    const reload = () => (storageWorks ? syncWithin(true) : Promise.resolve(0));
    if (!navigator.locks) return reload();
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MS);
      navigator.locks.request("kvt-data-file", { signal: giveUp.signal }, () => {
        clearTimeout(timer);
        return new Promise((release) => {
          releaseLock = release;
          reload().then(resolve);
        });
      }).catch(() => resolve(2));
    });
  }
  function unlock() {
    if (releaseLock) releaseLock();
    releaseLock = null;
  }

  // The canvas fills the space under the toolbar, 4:3 (or N times 640x480
  // with ?scale=N). Its pixels are the device's, so the picture stays sharp.
  function fit() {
    const full = document.fullscreenElement === frame;
    const width = full ? frame.clientWidth : window.innerWidth;
    const height = full ? frame.clientHeight : window.innerHeight - toolbar.offsetHeight;
    const w = wholeScale > 0 ? 640 * wholeScale : Math.max(64, Math.floor(Math.min(width, height * 4 / 3)));
    canvas.style.width = `${w}px`;
    canvas.style.height = `${Math.round(w * 3 / 4)}px`;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(w * ratio));
    canvas.height = Math.max(1, Math.round(w * 3 / 4 * ratio));
    present();
  }

  // The picture onto the canvas: each pixel replicated the whole number of
  // times it fits, then the last fraction scaled smoothly (sharp bilinear);
  // with ?scale=N whole pixels only.
  function present() {
    if (wholeScale > 0) {
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
      return;
    }
    const kx = Math.max(1, Math.floor(canvas.width / source.width));
    const ky = Math.max(1, Math.floor(canvas.height / source.height));
    if (middle.width !== source.width * kx || middle.height !== source.height * ky) {
      middle.width = source.width * kx;
      middle.height = source.height * ky;
    }
    middleContext.imageSmoothingEnabled = false;
    middleContext.drawImage(source, 0, 0, middle.width, middle.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "low";  // bilinear
    context.drawImage(middle, 0, 0, canvas.width, canvas.height);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (frame.requestFullscreen) {
      frame.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }

  // Called from the program (web_backend.cpp, web_main.cpp).
  window.kvtPage = {
    keyScript() { return params.has("keys") ? params.get("keys") : null; },
    exploreMaterial() {
      if (!params.has("explore")) return 0;
      const text = params.get("explore");
      const k = /^[0-9]+$/.test(text) ? Number.parseInt(text, 10) : 0;
      if (k < 1) {
        setStatus(`Průzkum: „${text}“ není číslo materiálu.`);
        loading = false;
        return 0;
      }
      exploreMaterialInput.value = String(k);
      showExploring(true);
      return k;
    },
    // The screen has ended (Esc) or could not start (why not); the program follows.
    exploreEnded(problem) {
      showExploring(false);
      test.exploreProblem = problem;
      if (problem) {
        setStatus(`Průzkum: ${problem}`);
        loading = false;
      }
      // A reload starts the program, not the screen again.
      const rest = new URLSearchParams(location.search);
      rest.delete("explore");
      const query = rest.toString();
      history.replaceState(null, "", location.pathname + (query ? `?${query}` : ""));
    },
    draw(rgba, width, height, border) {
      if (source.width !== width || source.height !== height) {
        source.width = width;
        source.height = height;
      }
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      sourceContext.putImageData(new ImageData(pixels, width, height), 0, 0);
      present();
      frame.style.backgroundColor = `#${border.toString(16).padStart(6, "0")}`;
      if (keyTime !== null) {
        test.keyToFrameMs.push(performance.now() - keyTime);
        keyTime = null;
      }
    },
    drawPart(rgba, x, y, width, height) {
      const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
      sourceContext.putImageData(new ImageData(pixels, width, height), x, y);
      present();
    },
    peekKey() { return keys.length ? keys[0].packed : -1; },
    dropKey() {
      const key = keys.shift();
      if (key && (key.packed & 0xff) === ACTION_STROKE) keyTime = key.time;
    },
    waitForKey(timeoutMs) {
      keyTime = null;
      if (test.readyMs === null) test.readyMs = performance.now();
      if (loading) {
        loading = false;
        if (storageWorks) setStatus("");
      }
      if (keys.length) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        wake = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(wake, timeoutMs);
      });
    },
    saveScreenshot,
    recordSnapshot(name) {
      if (test.readyMs === null) test.readyMs = performance.now();
      const image = sourceContext.getImageData(0, 0, source.width, source.height);
      test.snapshots[name] = { width: image.width, height: image.height, rgba: new Uint8Array(image.data.buffer),
                               timeMs: performance.now() };
    },
    scriptUsedUp() { test.scriptDone = true; },
    dataFileBytes() { return module.FS.readFile("/data/KVT.DAT"); },
    persist,
    lock,
    unlock,
    programEnded(problem) {
      test.ended = problem;
      document.getElementById("message-text").textContent =
        problem ? `Program skončil s chybou: ${problem}` : "Program skončil.";
      document.getElementById("message").hidden = false;
    },
  };

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
           (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0);
  }

  // The mapping is the program's own (browser_keys.cpp). Called directly, not
  // through ccall: the program may be suspended in a wait right now.
  function mapKey(event) {
    const size = module.lengthBytesUTF8(event.key) + 1;
    const text = module._malloc(size);
    module.stringToUTF8(event.key, text, size);
    const packed = module._kvt_web_map_key(text, modifiers(event));
    module._free(text);
    return packed;
  }

  document.addEventListener("keydown", (event) => {
    if (!module || event.isComposing || event.target instanceof HTMLInputElement) return;
    const packed = mapKey(event);
    const action = packed & 0xff;
    if (action === 0) return;
    event.preventDefault();
    if (action === ACTION_FULLSCREEN) {
      toggleFullscreen();
      return;
    }
    keys.push({ packed, time: event.timeStamp });
    if (wake) wake();
  });

  document.getElementById("screenshot").addEventListener("click", () => {
    saveScreenshot(`kvt-${timeStamp()}.png`);
    canvas.focus();
  });
  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
  exploreButton.addEventListener("click", () => {
    if (exploring) {
      location.href = location.pathname;
      return;
    }
    const k = Number.parseInt(exploreMaterialInput.value, 10);
    if (!(k >= 1)) {
      setStatus("Zadejte číslo materiálu (1, 2, …).");
      exploreMaterialInput.focus();
      return;
    }
    location.href = `${location.pathname}?explore=${k}`;
  });
  document.getElementById("restart").addEventListener("click", () => location.reload());

  document.getElementById("download-data").addEventListener("click", () => {
    canvas.focus();
    if (!module) return;
    try {
      download(new Blob([window.kvtPage.dataFileBytes()], { type: "application/octet-stream" }), "KVT.DAT");
    } catch (error) {
      setStatus("V prohlížeči zatím není žádný soubor KVT.DAT.");
    }
  });

  // A data file from the computer replaces the one in the browser only when
  // the program can read it whole; the program then starts again on it.
  document.getElementById("open-file").addEventListener("change", async (event) => {
    const input = event.target;
    const file = input.files && input.files[0];
    input.value = "";
    canvas.focus();
    if (!file || !module) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const probe = "/tmp/kvt-open.dat";
    module.FS.writeFile(probe, bytes);
    const size = module.lengthBytesUTF8(probe) + 1;
    const path = module._malloc(size);
    module.stringToUTF8(probe, path, size);
    const problem = module.UTF8ToString(module._kvt_web_check_data_file(path)).replace(probe, file.name);
    module._free(path);
    module.FS.unlink(probe);
    if (problem) {
      alert(`Soubor ${file.name} nelze použít: ${problem}`);
      return;
    }
    if (!confirm(`Nahradit data v tomto prohlížeči souborem ${file.name}? ` +
                 "Současná data se ztratí, pokud si je nejdřív nestáhnete.")) return;
    module.FS.writeFile("/data/KVT.DAT.new", bytes);
    module.FS.rename("/data/KVT.DAT.new", "/data/KVT.DAT");
    if ((await persist()) === 0) location.reload();
  });

  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  fit();
  canvas.focus();

  createKvt({
    preRun: [(m) => {
      module = m;
      const noStorage = (text) => {
        storageWorks = false;
        setStatus(text || "Úložiště prohlížeče není k dispozici; změny se po zavření stránky ztratí.");
      };
      m.FS.mkdir("/data");
      if (typeof indexedDB === "undefined") {
        noStorage();
        return;
      }
      m.FS.mount(m.FS.filesystems.IDBFS, {}, "/data");
      m.addRunDependency("storage");
      syncWithin(true).then((failed) => {
        if (failed) {
          // A storage that never answers is no storage: the files in memory.
          try {
            m.FS.unmount("/data");
          } catch (error) {
            console.error("kvt: the storage cannot be left", error);
          }
          noStorage("Úložiště prohlížeče neodpovídá; program pracuje v paměti a změny se po zavření stránky ztratí.");
        }
        m.removeRunDependency("storage");
      });
    }],
    printErr: (text) => console.error(text),
  }).catch((error) => setStatus(`Program se nepodařilo spustit: ${error}`));
})();

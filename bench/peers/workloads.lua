-- The four workloads in Lua 5.4. Lua has no list type: a list is a chain
-- of two-field cells {head, tail}, and map and fold are written here the way
-- a library would give them. An optional size after the workload's name
-- sets fib's n, the loop's count or the rounds of lists or trees.

local defaults = { fib = 32, loop = 200000000, lists = 20, trees = 40 }
local size = defaults[arg[1]]
if #arg == 2 then size = math.tointeger(tonumber(arg[2])) end
if (#arg ~= 1 and #arg ~= 2) or not size or size < 0 then
  io.stderr:write("usage: lua5.4 workloads.lua fib|loop|lists|trees [size]\n")
  os.exit(2)
end

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local limit = size

local function count(i, acc)
  if i < limit then return count(i + 1, acc + i) end
  return acc
end

local function build(i, acc)
  if i < 0 then return acc end
  return build(i - 1, { i, acc })
end

-- The library: map in order, fold from the left.
local function map(f, l)
  local first, last = nil, nil
  while l do
    local cell = { f(l[1]), nil }
    if last then last[2] = cell else first = cell end
    last = cell
    l = l[2]
  end
  return first
end

local function fold_left(f, acc, l)
  while l do
    acc = f(acc, l[1])
    l = l[2]
  end
  return acc
end

local function list_rounds(k, last)
  if k == 0 then return last end
  return list_rounds(k - 1, fold_left(function(a, b) return a + b end, 0,
    map(function(x) return x + 1 end, build(999999, nil))))
end

-- A node is {left, right}; an empty child is false.
local function make(d)
  if d == 0 then return { false, false } end
  return { make(d - 1), make(d - 1) }
end

local function count_nodes(t)
  if not t then return 0 end
  return 1 + count_nodes(t[1]) + count_nodes(t[2])
end

local function tree_rounds(k, sum)
  if k == 0 then return sum end
  return tree_rounds(k - 1, sum + count_nodes(make(18)))
end

local function trees(rounds)
  local long_lived = make(16)
  local sum = tree_rounds(rounds, 0)
  return sum + count_nodes(long_lived)
end

local workloads = {
  fib = fib,
  loop = function() return count(0, 0) end,
  lists = function(rounds) return list_rounds(rounds, 0) end,
  trees = trees,
}

print(math.tointeger(workloads[arg[1]](size)))
